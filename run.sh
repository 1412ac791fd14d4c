#!/usr/bin/env bash
# Installs what is missing, builds the program (only it: test.sh builds the tests), makes
# the demo database on the first run and starts the program. Without a display it writes
# the four quadros of the demo year as PDFs.
set -euo pipefail
source "$(dirname "$0")/scripts/comum.sh"

instala_dependencias
compila velsaro

DEMO="${VELSARO_DEMO:-$RAIZ/demo}"
ANO="${VELSARO_ANO:-2024}"
if [ ! -f "$DEMO/ARQ$ANO/TAVU$ANO.FDB" ]; then
  echo "Criando a base de demonstração em $DEMO ..."
  "$BUILD/velsaro" demo --pasta "$DEMO" --ano "$ANO"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  SAIDA="$DEMO/quadros"
  mkdir -p "$SAIDA"
  echo "Sem tela: gravando os quadros do 1º quadrimestre de $ANO em PDF."
  for q in 1 2 3 5; do
    "$BUILD/velsaro" --pasta "$DEMO" gerar --quadro "$q" --inicio "01/01/$ANO" --fim "30/04/$ANO" \
      --csv "$SAIDA/quadro$q" --pdf "$SAIDA/quadro$q.pdf"
    echo "  Quadro $q: $SAIDA/quadro$q.pdf"
  done
  exit 0
fi

exec "$BUILD/velsaro" --pasta "$DEMO" --usuario-codigo 1 --usuario-nome "DEMONSTRAÇÃO" --usuario-login demo "$@"
