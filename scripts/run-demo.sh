#!/usr/bin/env bash
# Installs what is missing, builds the console and the central-unit simulator, starts the
# simulator in demo mode and the console against it, in an isolated demo profile.
# --panel: the simulator also opens its panel, to play the delegates and the central unit by
# hand and watch every frame.
set -euo pipefail
cd "$(dirname "$0")/.."
panel=()
for arg in "$@"; do
  case "$arg" in
    --panel) panel=(--panel) ;;
    *) echo "usage: $0 [--panel]" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh
scripts/build.sh build
demo="${CONSOLE_DEMO_HOME:-$PWD/build/demo-profile}"
mkdir -p "$demo/config" "$demo/data" "$demo/runtime" && chmod 700 "$demo/runtime"
export XDG_CONFIG_HOME="$demo/config" XDG_DATA_HOME="$demo/data" XDG_RUNTIME_DIR="$demo/runtime"

# A demo set of 60 delegates seated on the simulator's units 1001-1060.
# It also draws the seats as a seat view, which the audience display shows in a vote.
made=$(build/tools/demoset/make-demo-set "$XDG_DATA_HOME/Menvira/MVDB")
echo "$made"
hall=$(sed -n 's/^make-demo-set: seat view \([0-9][0-9]*\) .*/\1/p' <<<"$made")
# The panel reads the names of the first set's delegates before the console opens it.
if [ ${#panel[@]} -gt 0 ]; then
  set_folder=$(sed -n 2p "$XDG_DATA_HOME/Menvira/MVDB/mvdbconf2" | tr -d '\r\\')
  panel+=(--set "$XDG_DATA_HOME/Menvira/MVDB/$set_folder")
fi

# The simulator publishes its pseudo-terminal here and takes commands on its socket
# (scripts/cusim.sh sends them). One that still runs in this profile is used as it is.
cusim=build/tools/cusim/cusim
link="$XDG_RUNTIME_DIR/VERevedev-cusim.link"
if ! "$cusim" --send status >/dev/null 2>&1; then
  "$cusim" --demo "${panel[@]}" </dev/null >"$demo/cusim.log" 2>&1 &
  sim=$!
  trap '"$cusim" --send quit >/dev/null 2>&1 || kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    if [ -L "$link" ] && "$cusim" --send status >/dev/null 2>&1; then break; fi
    sleep 0.1
  done
  [ -L "$link" ] || { echo "The simulator did not start; see $demo/cusim.log" >&2; exit 1; }
elif [ ${#panel[@]} -gt 0 ]; then
  echo "A simulator already runs in this profile; stop it (scripts/cusim.sh quit) for its panel" >&2
fi

# The demo profile's serial port is the simulator's link.
conf="$XDG_CONFIG_HOME/Menvira/VERevedev.conf"
mkdir -p "$(dirname "$conf")"
touch "$conf"
if grep -q '^ComPort=' "$conf"; then
  sed -i "s|^ComPort=.*|ComPort=$link|" "$conf"
elif grep -q '^\[General\]' "$conf"; then
  sed -i "/^\[General\]/a ComPort=$link" "$conf"
else
  printf '[General]\nComPort=%s\n' "$link" >>"$conf"
fi
# The demo hall is the seat view of the vote results until the operator chooses another
# (the console keeps 0 for none chosen).
if [ -n "$hall" ] && ! grep -q '^SelectedViewID=[1-9]' "$conf"; then
  sed -i '/^SelectedViewID=/d' "$conf"
  sed -i "/^\[General\]/a SelectedViewID=$hall" "$conf"
fi

# The demo delegates reply too: the reply function is on in the demo profile unless the
# operator has set it otherwise.
if ! grep -q '^ReplyFunction=' "$conf"; then
  sed -i "/^\[General\]/a ReplyFunction=0" "$conf"
fi

# The local API is on in the demo profile (on this machine only) unless the operator has set
# it otherwise; its tokens are made here when missing, as the console makes them (32 random
# bytes in hexadecimal), so that the address and the viewer token can be printed.
if ! grep -q '^ApiEnabled=' "$conf"; then
  sed -i "/^\[General\]/a ApiEnabled=1" "$conf"
fi
for token in ApiViewerToken ApiControlToken; do
  if ! grep -q "^$token=[0-9a-f]\{64\}\$" "$conf"; then
    sed -i "/^$token=/d" "$conf"
    sed -i "/^\[General\]/a $token=$(od -An -tx1 -N32 /dev/urandom | tr -d ' \n')" "$conf"
  fi
done
chmod 600 "$conf"
api_port=$(sed -n 's/^ApiPort=\([0-9][0-9]*\)$/\1/p' "$conf")
if grep -q '^ApiEnabled=1' "$conf"; then
  echo "API: http://127.0.0.1:${api_port:-8765}/api/v1/state and ws://127.0.0.1:${api_port:-8765}/api/v1/events"
  echo "API viewer token: $(sed -n 's/^ApiViewerToken=//p' "$conf")"
  echo "Web view: http://127.0.0.1:${api_port:-8765}/display?token=$(sed -n 's/^ApiViewerToken=//p' "$conf")"
fi

echo "Simulator: $link (log $demo/cusim.log); press keys and vote with scripts/cusim.sh"
build/src/app/verevedev
