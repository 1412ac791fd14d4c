# Shared by run.sh and test.sh: installs what is missing and builds.
set -euo pipefail

RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VELSARO_BUILD:-$RAIZ/build}"

PACOTES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libgl-dev qt6-translations-l10n
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libgtest-dev poppler-utils
  qt6-charts-dev libqt6opengl6-dev libxlsxwriter-dev python3-openpyxl
  fonts-liberation2 fonts-dejavu-core fonts-urw-base35
  xvfb xauth ccache
)

como_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

instala_dependencias() {
  local faltando=()
  for p in "${PACOTES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltando+=("$p")
  done
  if [ "${#faltando[@]}" -gt 0 ]; then
    echo "Instalando pacotes: ${faltando[*]}"
    como_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    como_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${faltando[@]}" >/dev/null
  fi
}

compila() {
  # Warnings are errors here, as in CI (VELSARO_WERROR=OFF turns that off for a local try).
  cmake -S "$RAIZ" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELSARO_WERROR="${VELSARO_WERROR:-ON}" >/dev/null
  cmake --build "$BUILD" -j "${VELSARO_JOBS:-2}"
}
