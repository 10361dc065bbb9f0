#!/bin/sh
# Fails when a translation lacks a text of the sources, keeps one the sources
# no longer have, or leaves one unfinished. Reads the sources with lupdate
# into a copy, so the translations in the tree stay untouched.
# Usage: translations-complete.sh LUPDATE SOURCE_DIR
lupdate=$1
cd "$2" || exit 2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
status=0
for ts in translations/*.ts; do
    copy="$work/$(basename "$ts")"
    cp "$ts" "$copy"
    before=$(grep -c '<message>' "$copy")
    "$lupdate" -no-obsolete -locations none -extensions cpp \
        app entry routes netinfo update widgets allroutes -ts "$copy" > "$work/log" 2>&1 || { cat "$work/log"; exit 1; }
    after=$(grep -c '<message>' "$copy")
    unfinished=$(grep -c 'type="unfinished"' "$copy")
    if [ "$before" != "$after" ] || [ "$unfinished" != 0 ]; then
        echo "$ts: $before texts, the sources have $after, $unfinished not translated;"
        echo "  run: cmake --build build --target update_translations, then translate"
        status=1
    fi
    empty=$(grep -c '<translation></translation>\|<translation/>' "$copy")
    [ "$empty" = 0 ] || { echo "$ts: $empty empty translations"; status=1; }
done
exit $status
