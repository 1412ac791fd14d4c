#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (ctest). A Firebird server on
# 127.0.0.1 is started for the client/server suite and stopped afterwards, also on failure.
set -euo pipefail
source "$(dirname "$0")/scripts/comum.sh"

instala_dependencias "${PACOTES_TESTES[@]}"
compila

source "$RAIZ/scripts/servidor_firebird.sh"
# Stops only the server started here, and repeats at the end when the server suite was skipped.
trap 'para_servidor_firebird; aviso_servidor_pulado' EXIT
inicia_servidor_firebird

cd "$BUILD"
QT_QPA_PLATFORM=offscreen ctest -j "${VELSARO_JOBS:-2}" --output-on-failure --timeout 600
