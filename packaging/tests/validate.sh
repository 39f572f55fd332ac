#!/bin/sh
# The desktop entry, the metainfo and the export file type as built: each passes its validator
# (without network), and the file type is given to export files by their contents, never to
# other .dat files. Usage: validate.sh PACKAGING_SOURCE_DIR PACKAGING_BUILD_DIR SAMPLE.dat
set -eu
src=$1
bin=$2
sample=$3
id=org.velundia.Velundia
failed=0

desktop-file-validate "$src/$id.desktop"
appstreamcli validate --no-net "$bin/$id.metainfo.xml"
bash -n "$src/velundia-cli.bash"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/data/mime/packages" "$tmp/home" "$tmp/files"
cp "$src/$id.xml" "$tmp/data/mime/packages/"
update-mime-database "$tmp/data/mime"

# The type a file manager gives a file: the system's types and ours, nothing of the user's.
type_of() {
    XDG_DATA_HOME="$tmp/home" XDG_DATA_DIRS="$tmp/data:/usr/share" gio info -a standard::content-type "$1" 2>/dev/null |
        sed -n 's/^ *standard::content-type: //p'
}
expect() {
    got=$(type_of "$2")
    if [ "$got" != "$1" ]; then
        echo "FAIL: $(basename "$2") is '$got', expected '$1'"
        failed=1
    fi
}

ours=application/x-electrophysiology-export
cp "$sample" "$tmp/files/recording.dat"
cp "$sample" "$tmp/files/recording"
expect $ours "$tmp/files/recording.dat"
expect $ours "$tmp/files/recording"  # by its contents, without the name

head -c 4096 /dev/urandom >"$tmp/files/noise.dat"
printf 'time;value\n00:00:01;12\n' >"$tmp/files/table.dat"
expect application/octet-stream "$tmp/files/noise.dat"
expect text/plain "$tmp/files/table.dat"
# One separator of the export's end time missing: not an export file.
cp "$sample" "$tmp/files/almost.dat"
printf '0' | dd of="$tmp/files/almost.dat" bs=1 seek=283 conv=notrunc 2>/dev/null
expect application/octet-stream "$tmp/files/almost.dat"

# EDF+ and BDF recordings by their contents, with or without their usual names.
printf '0       %-80s' 'X' >"$tmp/files/recording.edf"
cp "$tmp/files/recording.edf" "$tmp/files/edf-without-name"
printf '\377BIOSEMI%-80s' 'X' >"$tmp/files/recording.bdf"
expect application/x-edf "$tmp/files/recording.edf"
expect application/x-edf "$tmp/files/edf-without-name"
expect application/x-bdf "$tmp/files/recording.bdf"

exit $failed
