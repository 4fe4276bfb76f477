#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed program on a fresh
# profile: it must find its own files there and give the profile the shipped syntax
# definitions, leaving a definition the user already has alone.
set -euo pipefail
build=$1
root=$(mktemp -d)
program=
cleanup() {
    [ -n "$program" ] && kill -9 "$program" 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$root/prefix" > /dev/null
for file in bin/zorvik share/zorvik/syntaxes/c.lst share/zorvik/zorvik_logo@20px.png \
    share/applications/zorvik.desktop share/icons/hicolor/64x64/apps/zorvik.png; do
    [ -f "$root/prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
[ ! -e "$root/prefix/share/zorvik/zorvik.desktop" ] || { echo "menu entry among the data" >&2; exit 1; }
# The menu entry as desktops read it: the validator's hints (a second main category shows the
# entry twice) count as faults too, and it says nothing of an entry without any.
if command -v desktop-file-validate > /dev/null; then
    report=$(desktop-file-validate "$root/prefix/share/applications/zorvik.desktop" 2>&1) || true
    [ -z "$report" ] || { echo "$report" >&2; echo "the menu entry is not valid" >&2; exit 1; }
fi

syntaxes="$root/documents/Zorvik/syntaxes"
mkdir -p "$syntaxes" "$root/config" "$root/runtime"
chmod 700 "$root/runtime"
printf 'mine' > "$syntaxes/c.lst"
# Run from elsewhere, so nothing is found through the working folder.
(cd "$root" && QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$root/config" \
    XDG_DOCUMENTS_DIR="$root/documents" XDG_RUNTIME_DIR="$root/runtime" \
    exec "$root/prefix/bin/zorvik" > "$root/output" 2>&1) &
program=$!
shipped=$(ls "$root/prefix/share/zorvik/syntaxes" | wc -l)
for _ in $(seq 100); do
    [ "$(ls "$syntaxes" | wc -l)" -ge "$shipped" ] && break
    kill -0 "$program" 2>/dev/null || { cat "$root/output" >&2; echo "the program ended" >&2; exit 1; }
    sleep 0.1
done
kill -0 "$program" 2>/dev/null || { cat "$root/output" >&2; echo "the program ended" >&2; exit 1; }
for file in "$root"/prefix/share/zorvik/syntaxes/*.lst; do
    name=$(basename "$file")
    [ "$name" = c.lst ] && continue
    cmp -s "$file" "$syntaxes/$name" || { echo "not given to the profile: $name" >&2; exit 1; }
done
[ "$(cat "$syntaxes/c.lst")" = mine ] || { echo "the user's own c.lst was overwritten" >&2; exit 1; }
echo "installed program started and gave the profile $shipped definitions"
