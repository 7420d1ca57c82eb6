#!/usr/bin/env bash
# The picture of the data-set dialog in docs/tras-entities.md (docs/data_set_dialog.png):
# `tras entities fenn` on an installation whose users name data sets with
# Polish letters, shown on a private Xvfb under the openbox window manager
# (for the caption), with the third entry selected by the keyboard.
#
# Run by hand (not in CI): tools/dialog_screenshot.sh [OUTPUT.png]. It installs
# openbox, xdotool, x11-apps and netpbm with apt-get when they are missing,
# and builds the release preset.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/data_set_dialog.png}

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
missing=()
for tool in openbox:openbox xdotool:xdotool xwd:x11-apps pnmtopng:netpbm; do
  command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tras gen_samples

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# An installation of source 3 with four data sets named in Polish.
cat > "$work/fenn.txt" <<'DESCRIPTION'
table FENN/CFG/USERS cp=620
  field US_NAZWA C 20
  field US_PTH2DBF C 60
  row Księgowa | c:\\fenn\\dane\\łódź
  row Magazyn | c:\\fenn\\dane\\gdańsk
  row Szef | c:\\fenn\\dane\\żyrardów
  row Zastępca | c:\\fenn\\dane\\kraków_nowa_huta
end
table FENN/DBFS/OWNER cp=620
  field FI_NAZWA C 60
  row Firma Przykładowa
end
table FENN/DANE/łódź/OWNER cp=620
  field FI_NAZWA C 60
  row Hurtownia Łódź
end
table FENN/DANE/gdańsk/OWNER cp=620
  field FI_NAZWA C 60
  row Sklep Gdańsk
end
table FENN/DANE/żyrardów/OWNER cp=620
  field FI_NAZWA C 60
  row Zakład Żyrardów
end
table FENN/DANE/kraków_nowa_huta/OWNER cp=620
  field FI_NAZWA C 60
  row Oddział Kraków
end
DESCRIPTION
build/release/cli/gen_samples "$work/install" "$work/fenn.txt"

# Xvfb takes a free display number and writes it once it accepts clients.
mkfifo "$work/ready"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/ready" >/dev/null 2>&1 &
pids+=($!)
read -r -t 30 number <"$work/ready"
export DISPLAY=":$number" LANG=pl_PL.UTF-8
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
build/release/cli/tras entities fenn 'C:\FENN' --drive "C=$work/install" &
pids+=($!)
window=$(timeout 20 xdotool search --sync --name '^Wybierz' | head -1)
xdotool windowactivate --sync "$window"
xdotool key Down Down Down
sleep 0.5
# The whole screen, cropped to the window and its frame (the background is black).
xwd -root -silent | xwdtopnm 2>/dev/null | pnmcrop -black 2>/dev/null | pnmtopng -compression 9 > "$out"
xdotool key Escape
echo "wrote $out"
