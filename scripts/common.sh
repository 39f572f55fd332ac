# Shared by start.sh, test.sh and .ci/run: the Debian packages the project needs, and the build.
set -euo pipefail

VELUNDIA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Build tools (objcopy from binutils makes the copy of EDFlib's archive the program links, see
# cmake/FindEDFlib.cmake), Qt 6 (with its translation tools, for the window's English texts),
# EDFlib (the EDF readers and the EDF+ export), DCMTK (the DICOM readers and export), test and benchmark libraries, and the fonts the
# captions need (Liberation for Arial and Courier New, Noto CJK for the Japanese texts); the icon
# renderer and the manual page maker the installed files are built with, and the validators and
# the file-type lookup their tests run; Debian's python3 with scipy, the outside reference the
# display filters are compared with.
VELUNDIA_PACKAGES=(
  cmake g++ make pkg-config binutils
  qt6-base-dev libgl-dev qt6-tools-dev qt6-l10n-tools qt6-charts-dev libqt6opengl6-dev
  libgtest-dev libbenchmark-dev
  libedf-dev libdcmtk-dev
  fonts-liberation fonts-noto-cjk fontconfig
  librsvg2-bin help2man
  desktop-file-utils appstream shared-mime-info libglib2.0-bin
  python3 python3-numpy python3-scipy
)

# The readers the DICOM export's tests check its objects with: dicom3tools' dciodvfy, DCMTK's
# dcmdump and pydicom (with numpy) under Debian's own python3. Only test.sh installs them.
VELUNDIA_TEST_PACKAGES=(dicom3tools dcmtk python3-pydicom python3-numpy)

# The read-back test (tests/readback): exports read by MNE-Python, Python's csv and pdftotext.
VELUNDIA_READBACK_PACKAGES=(python3 python3-mne python3-numpy poppler-utils)

# The screenshots of the window in both languages (scripts/shots.sh): a display of its own, the
# keys and clicks that drive the window, and the picture taker.
VELUNDIA_SHOT_PACKAGES=(xvfb xdotool imagemagick)

# The Debian package (scripts/package.sh): dpkg-shlibdeps finds its dependencies, lintian checks it.
VELUNDIA_DEB_PACKAGES=(dpkg-dev file lintian)

# The reader's fuzz target needs clang 14 with its sanitizer runtimes and libFuzzer; only the
# fuzz run of the CI (VELUNDIA_FUZZ=1 ./test.sh) installs them.
VELUNDIA_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev libfuzzer-14-dev)

# Installs what is missing when run as root; otherwise says which apt-get line to run.
ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "These Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
  local dir="$1"
  shift
  # Line tables only (-g1): stack traces keep their files and lines, and the build and its links
  # take markedly less time than with full debug information. A unity build compiles each
  # target's sources 16 to a unit, so the toolkit's headers are parsed a few times instead of
  # once per file: about a quarter of the compiler time. The sources build either way.
  cmake -S "$VELUNDIA_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}

# run_reader_fuzzer BUILD_DIR SECONDS: builds the libFuzzer targets with clang 14 (the reader with
# every renderer; the exports to CSV, EDF+ and both DICOM kinds through the safe writing; the
# readings file with its annotations in every writer; the display filters' specifications; the
# readers of EDF, EDF+, BDF and DICOM waveforms), replays each one's committed corpus
# (tests/fuzz/corpus, which holds recordings longer than a section, for the first two;
# corpus-readings, corpus-filter and corpus-formats for the others) and fuzzes on from it, SECONDS
# split over the five, with inputs up to 2 MB (a recording of several channels; 256 KiB for another
# format, 64 KiB for a readings file or a filter). New inputs and any crashing one are kept in
# BUILD_DIR, never written into the tree.
run_reader_fuzzer() {
  local dir="$1" seconds="$2" target corpus dict length
  cmake -S "$VELUNDIA_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DVELUNDIA_FUZZ=ON -DVELUNDIA_TESTS=OFF -DVELUNDIA_BENCH=OFF \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 >/dev/null
  cmake --build "$dir" --target velundia-fuzz-reader velundia-fuzz-export velundia-fuzz-readings \
    velundia-fuzz-filter velundia-fuzz-foreign --parallel "$(nproc)"
  local -a dictionary
  for target in reader export readings filter foreign; do
    case "$target" in
      reader|export) corpus=corpus dict=reader.dict length=2097152 ;;
      foreign) corpus=corpus-formats dict="" length=262144 ;;
      *) corpus="corpus-$target" dict="$target.dict" length=65536 ;;
    esac
    dictionary=()
    [ -z "$dict" ] || dictionary=(-dict="$VELUNDIA_ROOT/tests/fuzz/$dict")
    mkdir -p "$dir/fuzz-new-$target" "$dir/fuzz-artifacts-$target"
    "$dir/tests/fuzz/velundia-fuzz-$target" -max_total_time="$(( (seconds + 4) / 5 ))" -max_len="$length" \
      -print_final_stats=1 "${dictionary[@]}" \
      -artifact_prefix="$dir/fuzz-artifacts-$target/" "$dir/fuzz-new-$target" "$VELUNDIA_ROOT/tests/fuzz/$corpus"
  done
}
