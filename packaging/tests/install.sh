#!/bin/sh
# An installation into a temporary folder: exactly the listed files, programs that run, manual
# pages with their names, icons of their sizes. Usage: install.sh CMAKE BUILD_DIR LIST
set -eu
cmake=$1
build=$2
list=$3
failed=0

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
DESTDIR="$tmp/root" "$cmake" --install "$build" --prefix /usr >/dev/null
root="$tmp/root"

(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$tmp/installed"
if ! diff -u "$list" "$tmp/installed"; then
    echo "FAIL: the installed files differ from $list"
    failed=1
fi

version=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/velundia" --version 2>/dev/null)
case $version in
    "velundia "[0-9]*) ;;
    *) echo "FAIL: velundia --version said '$version'"; failed=1 ;;
esac
"$root/usr/bin/velundia-cli" --help | grep -q 'velundia-cli info' || { echo "FAIL: velundia-cli --help"; failed=1; }

for page in velundia velundia-cli; do
    gzip -dc "$root/usr/share/man/man1/$page.1.gz" | grep -q "^$page \\\\- " ||
        { echo "FAIL: manual page of $page has no NAME line"; failed=1; }
done

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 24 32 48 64 128 256; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/org.velundia.Velundia.png"
    set -- $(od -An -tu1 -j16 -N8 "$png")
    width=$(($1 * 16777216 + $2 * 65536 + $3 * 256 + $4))
    height=$(($5 * 16777216 + $6 * 65536 + $7 * 256 + $8))
    if [ "$width" -ne "$size" ] || [ "$height" -ne "$size" ]; then
        echo "FAIL: icon of $size is ${width}x$height"
        failed=1
    fi
done

exit $failed
