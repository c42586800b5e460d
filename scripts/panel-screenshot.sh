#!/usr/bin/env bash
# Makes docs/simulator-panel.png, the README's picture of the simulator's panel: the demo
# simulator with its panel and the console against it, on a virtual screen (Xvfb), in a
# throw-away profile. Installs Xvfb, xdotool and ImageMagick when missing. Not run by CI.
# BUILD_DIR chooses the build folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
tools=(xvfb xdotool imagemagick)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
build="${BUILD_DIR:-build}"
scripts/build.sh "$build"

profile=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$profile"
}
trap cleanup EXIT
mkdir -p "$profile/config/Menvira" "$profile/data" "$profile/runtime" && chmod 700 "$profile/runtime"
export XDG_CONFIG_HOME="$profile/config" XDG_DATA_HOME="$profile/data" XDG_RUNTIME_DIR="$profile/runtime"
link="$XDG_RUNTIME_DIR/VERevedev-cusim.link"
printf '[General]\nComPort=%s\n' "$link" >"$XDG_CONFIG_HOME/Menvira/VERevedev.conf"
"$build/tools/demoset/make-demo-set" "$XDG_DATA_HOME/Menvira/MVDB"
set_folder=$(sed -n 2p "$XDG_DATA_HOME/Menvira/MVDB/mvdbconf2" | tr -d '\r\\')

# A free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1300x860x24 -nolisten tcp >"$profile/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

cusim="$build/tools/cusim/cusim"
"$cusim" --demo --seed 3 --panel --set "$XDG_DATA_HOME/Menvira/MVDB/$set_folder" \
  </dev/null >"$profile/cusim.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -L "$link" ] && break; sleep 0.1; done
"$build/src/app/verevedev" >"$profile/console.log" 2>&1 &
pids+=($!)

# Some hand-made state beside what the demo delegates do on their own.
sleep 6
for command in "off 1005" "battery 1009 150" "reading 1012 late" "press 1002 speak" \
  "press 1004 reply" "press 1010 speak" "drop 2 after 40" "delay 1 3000"; do
  "$cusim" --send "$command" >/dev/null
done
sleep 2
window=$(xdotool search --sync --name '^Simulaattori$' | head -n 1)
xdotool windowmove "$window" 0 0 windowsize "$window" 1280 820 windowraise "$window"
sleep 1.5
mkdir -p docs
import -window "$window" -colors 64 "png8:docs/simulator-panel.png"
echo "docs/simulator-panel.png: $(stat -c %s docs/simulator-panel.png) bytes"
