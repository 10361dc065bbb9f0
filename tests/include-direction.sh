#!/bin/sh
# Fails when a folder includes a header of a folder it may not use. The build
# already keeps the other folders' headers off each library's include path;
# this reads the #include lines themselves, so that a relative path or a new
# include directory cannot go round that.
# Usage: include-direction.sh SOURCE_DIR
cd "$1" || exit 2

# Folder, then the folders it may include from: those it links, directly or
# through another, as the top CMakeLists.txt lists them.
rules='base:
platform:platform/model platform/netlink platform/pathsearch base
platform/model:base
platform/netlink:platform/model base
platform/pathsearch:base
widgets:base
netinfo:platform platform/model widgets base
update:platform platform/model widgets base
routes:netinfo platform platform/model widgets base
allroutes:routes netinfo platform platform/model widgets base
entry:routes netinfo platform platform/model widgets base
app:entry allroutes routes netinfo update platform platform/model widgets base
tools/route:platform platform/model platform/netlink platform/pathsearch base'
qt_free='base platform platform/model platform/netlink platform/pathsearch tools/route'

fail() {
    echo "$1"
}
report=$(mktemp) || exit 2

echo "$rules" | while IFS=: read -r folder allowed; do
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -f "$file" ] || continue
        grep -n '^[[:space:]]*#[[:space:]]*include' "$file" | while IFS= read -r line; do
            number=${line%%:*}
            text=${line#*:}
            where="$file:$number"
            case "$text" in
            *'<'*)
                header=$(echo "$text" | sed 's/.*<\([^>]*\)>.*/\1/')
                case " $qt_free " in *" $folder "*)
                    case "$header" in Q*|Qt*/*) fail "$where: $folder is Qt-free but includes <$header>" ;; esac ;;
                esac
                continue ;;
            esac
            header=$(echo "$text" | sed 's/[^"]*"\([^"]*\)".*/\1/')
            case "$header" in
            */../*|../*|./*) fail "$where: relative path \"$header\""; continue ;;
            */*)
                owner=${header%/*} ;;
            *)
                # A bare name: only the folder's own header.
                if [ -f "$folder/$header" ]; then owner=$folder
                else fail "$where: \"$header\" is in no folder it may use"; continue
                fi ;;
            esac
            [ "$owner" = "$folder" ] && continue
            case " $allowed " in
            *" $owner "*) ;;
            *) fail "$where: $folder may not include $owner/ (\"$header\")" ;;
            esac
        done
    done
done > "$report"
# A new folder with sources needs its place in the list above.
for dir in */; do
    dir=${dir%/}
    case "$dir" in tests|bench|fuzz|packaging|docs|scripts|tools|translations|build*) continue ;; esac
    ls "$dir"/*.cpp >/dev/null 2>&1 || continue
    echo "$rules" | grep -q "^$dir:" || fail "$dir/ has sources but no place in the list of folders"
done >> "$report"
if [ -s "$report" ]; then
    cat "$report"
    rm -f "$report"
    exit 1
fi
rm -f "$report"
echo "every folder includes only the folders below it"
