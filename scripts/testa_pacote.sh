#!/usr/bin/env bash
# The Debian package of a build: makes it with cpack (from the build as it is), unpacks it
# into a scratch folder, checks that every file is in its place, validates the desktop
# entry and the AppStream metainfo, and runs "velsaro --version" from the unpacked tree.
# Needs no network and no display. Usage: scripts/testa_pacote.sh BUILD
set -euo pipefail
BUILD="$(cd "${1:?informe a pasta da compilação}" && pwd)"
RASCUNHO="$(mktemp -d)"
trap 'rm -rf "$RASCUNHO"' EXIT

falha() { echo "FALHOU: $*" >&2; exit 1; }

cpack --config "$BUILD/CPackConfig.cmake" -B "$RASCUNHO/saida" >"$RASCUNHO/cpack.log" 2>&1 \
  || { cat "$RASCUNHO/cpack.log" >&2; falha "cpack"; }
shopt -s nullglob
pacotes=("$RASCUNHO"/saida/velsaro_*_amd64.deb)
[ "${#pacotes[@]}" -eq 1 ] || falha "esperava um velsaro_<versão>_amd64.deb, há: ${pacotes[*]:-nenhum}"
deb="${pacotes[0]}"
versao="$(dpkg-deb -f "$deb" Version)"
[[ "$versao" =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || falha "versão do pacote: $versao"
[ "$(basename "$deb")" = "velsaro_${versao}_amd64.deb" ] || falha "nome do pacote: $(basename "$deb")"

# Dependencies: the linked libraries' packages (dpkg-shlibdeps) and what is used unlinked.
depende="$(dpkg-deb -f "$deb" Depends)"
for p in libfbclient2 libqt6core6 libqt6widgets6 libxlsxwriter4 libc6 firebird3.0-server-core \
         qt6-qpa-plugins qt6-translations-l10n fonts-liberation2; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depende" || falha "Depends sem $p: $depende"
done

dpkg-deb -x "$deb" "$RASCUNHO/raiz"
R="$RASCUNHO/raiz/usr"
id=br.com.veltrana.Velsaro
for f in bin/velsaro share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/man/man1/velsaro.1 share/doc/velsaro/README.md; do
  [ -f "$R/$f" ] || falha "falta /usr/$f"
done
for t in 16 24 32 48 64 128 256; do
  png="$R/share/icons/hicolor/${t}x${t}/apps/$id.png"
  [ -f "$png" ] || falha "falta o ícone de $t"
  file "$png" | grep -q "PNG image data, $t x $t" || falha "ícone de $t: $(file "$png")"
done
[ -x "$R/bin/velsaro" ] || falha "o programa não é executável"

desktop-file-validate "$R/share/applications/$id.desktop" || falha "desktop-file-validate"
appstreamcli validate --no-net --explain "$R/share/metainfo/$id.metainfo.xml" || falha "appstreamcli validate"
grep -q "^Icon=$id\$" "$R/share/applications/$id.desktop" || falha "o ícone da entrada"
# The manual page reads as one.
man --warnings -l -Tutf8 "$R/share/man/man1/velsaro.1" >"$RASCUNHO/man.txt" 2>"$RASCUNHO/man.err" || falha "man"
[ ! -s "$RASCUNHO/man.err" ] || { cat "$RASCUNHO/man.err" >&2; falha "avisos do man"; }
sed 's/.\x08//g' "$RASCUNHO/man.txt" | grep -q "CÓDIGOS DE SAÍDA" || falha "a página de manual sem os códigos de saída"

saida="$(env -u DISPLAY -u WAYLAND_DISPLAY "$R/bin/velsaro" --version)" || falha "velsaro --version"
echo "$saida"
grep -q "^velsaro $versao\$" <<<"$saida" || falha "a versão do programa não é a do pacote ($versao)"
grep -q "^Commit: " <<<"$saida" || falha "sem o commit"
grep -q "^Qt: 6\." <<<"$saida" || falha "sem a versão do Qt"
grep -q "^Firebird (cliente): 3\." <<<"$saida" || falha "sem a versão do cliente Firebird"
echo "Pacote conferido: $(basename "$deb")"
