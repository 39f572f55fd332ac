#!/usr/bin/env bash
# Screenshots of the window in its own Japanese texts and in English: every page, every menu, the
# display filters' dialog and the export dialogs, as small palette PNGs named LANG-WHAT.png.
#
#   scripts/shots.sh [BUILD_DIR [OUT_DIR [DISPLAY]]]     (build, docs/shots, :42)
#
# Runs the built velundia on an X display of its own (an Xvfb started here when none answers),
# drives it with xdotool and takes the pictures with ImageMagick's import. HOME and the settings
# folder point into a temporary folder, so nothing of the user's is read or written; the one
# export dialog that is answered is cancelled at its last question, so no file is written.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages "${VELUNDIA_SHOT_PACKAGES[@]}"

BUILD="$(cd "${1:-$VELUNDIA_ROOT/build}" && pwd)"
OUT="${2:-$VELUNDIA_ROOT/docs/shots}"
export DISPLAY="${3:-:42}"
RECORDING="$VELUNDIA_ROOT/samples/demo16.dat"
mkdir -p "$OUT"
WORK="$(mktemp -d)"
XVFB=""
APP=""
cleanup() {
  [ -n "$APP" ] && kill "$APP" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

if ! xdotool getdisplaygeometry >/dev/null 2>&1; then
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  XVFB=$!
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
fi

pause() { sleep "${1:-0.6}"; }

# The picture of the screen cut to the given windows (their union).
shot() {
  local name="$1"
  shift
  local left=100000 top=100000 right=0 bottom=0 X Y WIDTH HEIGHT WINDOW SCREEN
  for window in "$@"; do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    ((X < left)) && left=$X
    ((Y < top)) && top=$Y
    ((X + WIDTH > right)) && right=$((X + WIDTH))
    ((Y + HEIGHT > bottom)) && bottom=$((Y + HEIGHT))
  done
  import -window root "$WORK/screen.png"
  convert "$WORK/screen.png" -crop "$((right - left))x$((bottom - top))+$left+$top" +repage -colors 256 \
    "PNG8:$OUT/$LANG_CODE-$name.png"
  echo "$OUT/$LANG_CODE-$name.png"
}

# The newest window the program shows besides the main one (a dialog).
dialog() {
  local newest=0 w
  for _ in $(seq 50); do
    for w in $(xdotool search --onlyvisible --pid "$APP" --name '' 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w")"
      [ "$w" != "$MAIN" ] && [ "$WIDTH" -lt 1280 ] && [ "$WIDTH" -gt 100 ] && ((w > newest)) && newest=$w
    done
    [ "$newest" -ne 0 ] && break
    sleep 0.1
  done
  pause 0.8
  echo "$newest"
}

click() { xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"; }
hover() { xdotool mousemove --window "$1" "$2" "$3"; }
key() { xdotool key --window "$MAIN" "$@"; }

# Page i of the tabs: the wheel over the tab bar steps through them.
page() {
  click "$MAIN" 20 32 4 && click "$MAIN" 20 32 4 && click "$MAIN" 20 32 4
  for _ in $(seq "$1"); do click "$MAIN" 20 32 5; done
  hover "$MAIN" 400 505
  pause
}

for LANG_CODE in ja en; do
  export HOME="$WORK/home-$LANG_CODE" XDG_CONFIG_HOME="$WORK/home-$LANG_CODE/.config"
  mkdir -p "$HOME"
  cd "$HOME"  # where the save dialogs look first
  "$BUILD/app/velundia" --language "$LANG_CODE" "$RECORDING" >"$WORK/velundia.log" 2>&1 &
  APP=$!
  MAIN=$(xdotool search --sync --onlyvisible --pid "$APP" --name 'demo16')
  pause 1.5

  page 0 && shot page-header "$MAIN"
  page 1 && shot page-channels "$MAIN"
  page 3 && shot page-calibration "$MAIN"
  page 2 && shot page-traces "$MAIN"

  # The menus, each item's hint in the status bar.
  key alt+f && pause && shot menu-file "$MAIN"
  hover "$MAIN" 60 161 && pause && hover "$MAIN" 280 161 && pause && shot menu-file-export "$MAIN"
  hover "$MAIN" 60 161 && pause && hover "$MAIN" 60 183 && pause && shot menu-file-paper-scale "$MAIN"
  key Escape Escape && pause
  key alt+e && pause && shot menu-edit "$MAIN" && key Escape && pause
  key alt+t && pause && shot menu-tool "$MAIN" && key Escape && pause
  key alt+h && pause && hover "$MAIN" 185 51 && pause && hover "$MAIN" 300 51 && pause && shot menu-help-language "$MAIN"
  key Escape Escape && pause
  click "$MAIN" 134 97 3 && pause && shot menu-lead-gain "$MAIN" && key Escape && pause

  # A box of the tool strip with its hint: the tool tip, and the status bar.
  hover "$MAIN" 290 58 && TIP=$(dialog) && shot hint-move-box "$MAIN" "$TIP"
  hover "$MAIN" 400 505 && pause
  hover "$MAIN" 697 58 && TIP=$(dialog) && shot hint-clip-box "$MAIN" "$TIP"
  hover "$MAIN" 400 505 && pause

  # Help, Version...
  key alt+h && pause && xdotool key Return
  DIALOG=$(dialog)
  shot about-box "$MAIN" "$DIALOG"
  xdotool key Escape && pause

  # The display filters: the standard presets chosen, then OK.
  key alt+t && pause && click "$MAIN" 150 229
  DIALOG=$(dialog)
  shot filters-dialog "$MAIN" "$DIALOG"
  eval "$(xdotool getwindowgeometry --shell "$DIALOG")"
  click "$DIALOG" 40 $((HEIGHT - 53)) && pause && shot filters-dialog-standard "$MAIN" "$DIALOG"
  click "$DIALOG" $((WIDTH - 139)) $((HEIGHT - 24)) && pause 1
  shot page-traces-filtered "$MAIN"

  # File, Export, EDF+...: the save dialog; with filters on, the question what to write.
  key alt+f && pause && hover "$MAIN" 60 161 && pause && hover "$MAIN" 280 161 && pause
  hover "$MAIN" 280 205 && pause && click "$MAIN" 280 205
  DIALOG=$(dialog)
  shot export-edf-dialog "$MAIN" "$DIALOG"
  xdotool type --delay 20 "$WORK/never-written.edf" && xdotool key Return
  pause 1
  QUESTION=$(dialog)
  shot export-as-shown-question "$MAIN" "$QUESTION"
  xdotool key Escape && pause

  # File, Export, DICOM EP study...
  key alt+f && pause && hover "$MAIN" 60 161 && pause && hover "$MAIN" 280 161 && pause
  hover "$MAIN" 280 249 && pause && click "$MAIN" 280 249
  DIALOG=$(dialog)
  shot export-dicom-dialog "$MAIN" "$DIALOG"
  xdotool key Escape && pause

  kill "$APP"
  wait "$APP" 2>/dev/null || true
  APP=""
  if [ -e "$WORK/never-written.edf" ]; then
    echo "shots.sh: an export was written" >&2
    exit 1
  fi
done
