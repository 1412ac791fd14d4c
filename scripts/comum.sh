# Shared by run.sh and test.sh: installs what is missing and builds.
set -euo pipefail

RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VELSARO_BUILD:-$RAIZ/build}"

# What the program needs to build and run (run.sh) ...
PACOTES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libgl-dev qt6-translations-l10n
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  qt6-charts-dev libqt6opengl6-dev libxlsxwriter-dev
  fonts-liberation2 fonts-dejavu-core fonts-urw-base35
  ccache
)
# ... and what only the tests need (test.sh).
# The package test makes the Debian package (dpkg-dev's dpkg-shlibdeps), validates its
# desktop entry and metainfo and reads its manual page; qpdf checks the PDFs.
PACOTES_TESTES=(
  libgtest-dev poppler-utils python3-openpyxl firebird3.0-server xvfb xauth
  dpkg-dev desktop-file-utils appstream man-db file qpdf
)

# The compiler cache serves every checkout of the project, wherever it lies: paths under
# the checkout are hashed relative to it, and the build folder's name is left out (debug
# information then keeps the first checkout's folder). Precompiled headers are cached too.
# Every source reads a precompiled header of some 150 to 200 MB, which ccache hashes on each
# compile (about a second of processor time, a hit included) unless it keeps the hash of an
# unchanged file (the inode cache).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$RAIZ}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
export CCACHE_INODECACHE="${CCACHE_INODECACHE:-1}"

como_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# instala_dependencias [PACOTE ...]: the program's packages and the ones named.
instala_dependencias() {
  local faltando=()
  for p in "${PACOTES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltando+=("$p")
  done
  if [ "${#faltando[@]}" -gt 0 ]; then
    echo "Instalando pacotes: ${faltando[*]}"
    como_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    como_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${faltando[@]}" >/dev/null
  fi
}

# compila [ALVO ...]: builds the targets named, or everything (the program and its tests).
compila() {
  # Warnings are errors here, as in CI (VELSARO_WERROR=OFF turns that off for a local try).
  cmake -S "$RAIZ" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELSARO_WERROR="${VELSARO_WERROR:-ON}" >/dev/null
  local alvos=()
  for a in "$@"; do alvos+=(--target "$a"); done
  cmake --build "$BUILD" -j "${VELSARO_JOBS:-2}" "${alvos[@]}"
}
