# A Firebird server on 127.0.0.1 for the client/server tests. It runs as the calling user
# (root in CI), so it can open the throw-away databases the tests create.
FB_PORTA="${VELSARO_FB_PORTA:-3050}"
FB_PID=""

inicia_servidor_firebird() {
  local seguranca=/var/lib/firebird/3.0/system/security3.fdb
  if [ "$(id -u)" -ne 0 ]; then
    echo "Aviso: sem root, os testes com servidor Firebird serão pulados." >&2
    return 0
  fi
  # The suite's user must exist in the security database before the server starts.
  local sql
  sql="$(mktemp)"
  printf "CREATE OR ALTER USER GFKXPJR4 PASSWORD 'kzub' USING PLUGIN Srp;\nCOMMIT;\n" > "$sql"
  pkill -x firebird 2>/dev/null || true
  pkill -x fbguard 2>/dev/null || true
  isql-fb -q -user SYSDBA -i "$sql" "$seguranca" || true
  rm -f "$sql"
  /usr/sbin/firebird >/tmp/velsaro-firebird.log 2>&1 &
  FB_PID=$!
  for _ in $(seq 1 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$FB_PORTA") 2>/dev/null; then
      export VELSARO_SERVIDOR_TESTE="127.0.0.1"
      echo "Servidor Firebird em 127.0.0.1:$FB_PORTA (pid $FB_PID)"
      return 0
    fi
    sleep 0.2
  done
  echo "Aviso: o servidor Firebird não respondeu; os testes com servidor serão pulados." >&2
}

para_servidor_firebird() {
  if [ -n "$FB_PID" ]; then
    kill "$FB_PID" 2>/dev/null || true
    wait "$FB_PID" 2>/dev/null || true
    FB_PID=""
  fi
}
