# A Firebird server on 127.0.0.1 for the client/server tests. It runs as the calling user
# (root in CI), so it can open the throw-away databases the tests create.
#
# The script stops only the server it started itself (by its process id); a server that
# already answers on the port is used as it is and left running. When the server suite
# cannot run, it says so plainly, at the start and again at the end of the run.
FB_PORTA="${VELSARO_FB_PORTA:-3050}"
FB_SERVIDOR="${VELSARO_FB_SERVIDOR:-/usr/sbin/firebird}"
FB_ISQL="${VELSARO_FB_ISQL:-isql-fb}"
FB_SEGURANCA="${VELSARO_FB_SEGURANCA:-/var/lib/firebird/3.0/system/security3.fdb}"
FB_LOG="${VELSARO_FB_LOG:-/tmp/velsaro-firebird.log}"
FB_USUARIO_SUITE="GFKXPJR4"
FB_SENHA_SUITE="kzub"
FB_PID=""
FB_PULADOS=""

usuario_id() { id -u; }

porta_firebird_responde() {
  (exec 3<>"/dev/tcp/127.0.0.1/$FB_PORTA") 2>/dev/null
}

# The address the tests use: host, or host/port when the port is not the default one.
endereco_servidor_teste() {
  if [ "$FB_PORTA" = "3050" ]; then echo "127.0.0.1"; else echo "127.0.0.1/$FB_PORTA"; fi
}

servidor_firebird_pulado() {
  FB_PULADOS="$1"
  unset VELSARO_SERVIDOR_TESTE
  aviso_servidor_pulado
}

aviso_servidor_pulado() {
  [ -n "$FB_PULADOS" ] || return 0
  {
    echo "=================================================================="
    echo " ATENÇÃO: os testes com servidor Firebird NÃO serão executados."
    echo " Motivo: $FB_PULADOS"
    echo "=================================================================="
  } >&2
}

# The suite's user must exist in the security database before the server starts.
cria_usuario_suite() {
  local sql saida
  sql="$(mktemp)"
  printf "CREATE OR ALTER USER %s PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$FB_USUARIO_SUITE" "$FB_SENHA_SUITE" > "$sql"
  if ! saida="$("$FB_ISQL" -q -bail -user SYSDBA -i "$sql" "$FB_SEGURANCA" 2>&1)" || printf '%s' "$saida" | grep -q -E "Statement failed|SQLSTATE"; then
    rm -f "$sql"
    echo "Erro: não foi possível criar o usuário $FB_USUARIO_SUITE do Firebird em $FB_SEGURANCA:" >&2
    printf '%s\n' "$saida" >&2
    return 1
  fi
  rm -f "$sql"
}

inicia_servidor_firebird() {
  if porta_firebird_responde; then
    echo "Já há um servidor Firebird em 127.0.0.1:$FB_PORTA: os testes com servidor o usarão, e ele continuará rodando."
    export VELSARO_SERVIDOR_TESTE="$(endereco_servidor_teste)"
    return 0
  fi
  if [ "$(usuario_id)" -ne 0 ]; then
    servidor_firebird_pulado "sem root não é possível criar o usuário da suíte nem iniciar o servidor (rode ./test.sh como root)."
    return 0
  fi
  cria_usuario_suite || return 1
  "$FB_SERVIDOR" -p "$FB_PORTA" >"$FB_LOG" 2>&1 &
  FB_PID=$!
  for _ in $(seq 1 50); do
    if porta_firebird_responde; then
      export VELSARO_SERVIDOR_TESTE="$(endereco_servidor_teste)"
      echo "Servidor Firebird em 127.0.0.1:$FB_PORTA (pid $FB_PID)"
      return 0
    fi
    if ! kill -0 "$FB_PID" 2>/dev/null; then
      break
    fi
    sleep 0.2
  done
  echo "Erro: o servidor Firebird iniciado (pid $FB_PID) não respondeu em 127.0.0.1:$FB_PORTA. Registro em $FB_LOG:" >&2
  tail -n 20 "$FB_LOG" >&2 2>/dev/null || true
  para_servidor_firebird
  return 1
}

# Stops the server this script started, and no other. Firebird 3 at times hangs in its own
# shutdown after SIGTERM; a server still there after FB_ESPERA_PARADA seconds is killed
# (its databases are the tests' throw-away ones).
FB_ESPERA_PARADA="${VELSARO_FB_ESPERA_PARADA:-20}"
para_servidor_firebird() {
  if [ -n "$FB_PID" ]; then
    kill "$FB_PID" 2>/dev/null || true
    local decimos=$((FB_ESPERA_PARADA * 10))
    while [ "$decimos" -gt 0 ] && kill -0 "$FB_PID" 2>/dev/null; do
      sleep 0.1
      decimos=$((decimos - 1))
    done
    if kill -0 "$FB_PID" 2>/dev/null; then
      echo "O servidor Firebird (pid $FB_PID) não terminou em ${FB_ESPERA_PARADA}s após SIGTERM: encerrado com SIGKILL." >&2
      kill -KILL "$FB_PID" 2>/dev/null || true
    fi
    wait "$FB_PID" 2>/dev/null || true
    FB_PID=""
  fi
}
