#!/bin/sh
# The DICOM EP export of a one-hour 80-channel recording against the EDF+ export of the same
# file, in one run: wall time of each, their ratio, and the largest resident memory of the
# DICOM export. Targets: at most 3 x the EDF+ time, under 150 MB.
#
# usage: bench/dicom_export_speed.sh [BUILD_DIR] [FRAMES]    (build, 3600000)
# Needs about three times the recording's size (576 MB for the hour) free in $TMPDIR.
set -eu
build=${1:-build}
frames=${2:-3600000}
cli=$build/tools/velundia-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The hour: the frames of a synthetic 80 x 10000 recording repeated, its header saying so.
"$cli" synth --out "$work/base.dat" --channels 80 --samples 10000 >/dev/null
/usr/bin/python3 - "$work/base.dat" "$work/hour.dat" "$frames" <<'PY'
import sys
base = open(sys.argv[1], "rb").read()
frames = int(sys.argv[3])
offset = int(base[174:180])
body = base[offset:]
header = bytearray(base[:offset])
header[260:268] = str(frames).rjust(8).encode()
step = 160
with open(sys.argv[2], "wb") as out:
    out.write(header)
    whole, rest = divmod(frames, len(body) // step)
    for _ in range(whole):
        out.write(body)
    out.write(body[: rest * step])
PY

# Each export once to warm the page cache, then timed; the better of two runs counts.
measure() {
    best=""
    for run in 1 2; do
        rm -f "$work/out"*
        /usr/bin/time -f "%e %M" -o "$work/time" "$cli" export "$work/hour.dat" "$@" >/dev/null
        read -r seconds kilobytes < "$work/time"
        if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc)" = 1 ]; then best=$seconds; memory=$kilobytes; fi
    done
    echo "$best $memory"
}
read -r edf edfMemory <<EOT
$(measure --edf "$work/out.edf")
EOT
read -r dicom dicomMemory <<EOT
$(measure --dicom "$work/out.dcm")
EOT
ratio=$(echo "scale=2; $dicom / $edf" | bc)
echo "frames $frames x 80 channels"
echo "edf+   ${edf} s, ${edfMemory} kB resident"
echo "dicom  ${dicom} s, ${dicomMemory} kB resident, ${ratio} x the EDF+ export"
status=0
if [ "$(echo "$ratio > 3" | bc)" = 1 ]; then echo "time: MISSED (target at most 3 x)"; status=1; else echo "time: met (at most 3 x)"; fi
if [ "$dicomMemory" -gt 153600 ]; then echo "memory: MISSED (target under 150 MB)"; status=1; else echo "memory: met (under 150 MB)"; fi
exit $status
