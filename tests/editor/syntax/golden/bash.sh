#!/bin/bash
# Copy the shipped files
src="${1:-resources}/syntaxes"
for file in "$src"/*.lst; do
    name=$(basename "$file")
    if [ ! -e "$dest/$name" ]; then
        cp "$file" "$dest/" && echo "copied $name \"new\"" # note
    fi
done
echo 'single
quoted' `date` $#
exit 0

# Back up the snippet library before an upgrade, keeping the last few copies.
set -euo pipefail

readonly LIBRARY="${ZORVIK_LIBRARY:-$HOME/.local/share/zorvik/library.zdb}"
readonly BACKUPS="${XDG_STATE_HOME:="$HOME/.local/state"}/zorvik/backups"
keep=${KEEP:-5}
verbose=false

log() {
    $verbose && printf '%s: %s\n' "$(date +%H:%M:%S)" "$*" >&2
    return 0
}

usage() {
    cat <<EOF
Usage: ${0##*/} [-k COUNT] [-v] [LIBRARY]
Copies the library to $BACKUPS and keeps the newest COUNT copies.
OPTIONS
  -k COUNT   copies to keep
It's safe to run while Zorvik is closed; don't run it while it's open.
EOF
}

while getopts ':k:vh' option; do
    case $option in
        k) keep=$OPTARG ;;
        v) verbose=true ;;
        h) usage; exit 0 ;;
        \?|:) echo "bad option: -$OPTARG" >&2; usage; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

library=${1:-$LIBRARY}
if [[ ! -f $library ]]; then
    echo "no library at \"$library\"" >&2
    exit 1
fi

mkdir -p -- "$BACKUPS"
stamp=$(date -u +%Y%m%dT%H%M%SZ)
target="$BACKUPS/$(basename "$library" .zdb)-$stamp.zdb"

# The name may hold spaces and quotes: keep every expansion quoted.
log "copying '$library' to \"$target\""
cp -p -- "$library" "$target"
echo "size: $(stat -c %s "$target") bytes, checksum ${sum:-$(sha256sum "$target" | cut -d' ' -f1)}"

# Remove all but the newest copies; names sort by their time stamp.
mapfile -t copies < <(ls -1 "$BACKUPS"/*.zdb 2>/dev/null | sort -r)
for ((i = keep; i < ${#copies[@]}; i++)); do
    log "removing ${copies[i]##*/}"
    rm -f -- "${copies[i]}"
done

count=$(find "$BACKUPS" -name '*.zdb' | wc -l)
summary=$'done:\tcopies kept\n'
printf '%s %d\n' "$summary" "$count"

sqlite3 "$target" <<-'SQL'
	-- it's only read here: no $expansion happens in a quoted here-document
	SELECT count(*) FROM snippets WHERE title LIKE '%shell%';
	SQL
[ "$count" -le "$keep" ] || echo "kept more than $keep: check \`$BACKUPS\`" # odd

# a command in double quotes over several lines is code, with strings of its own
PLUGINS="$(
    list_sorted ".install" \
        "/etc/zorvik/install.d"
)"
old_sum="$(query -W -f='${Files}' "$PACKAGE" | \
    sed -n -e "\\'^ $FILE ' { s/ old$//; p }")"
when="`date "+%F" \
    -u`"
echo "$old_sum $when"
