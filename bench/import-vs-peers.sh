#!/usr/bin/env bash
# Times the station's import of one batch against cp plus vipsthumbnail on the same photos,
# in the same run, and prints the ratio (the station should need at most 0.6 of the peers'
# time).
#
#   bench/import-vs-peers.sh IMAGES_FOLDER [BUILD_FOLDER] [ROUNDS]
#
# IMAGES_FOLDER is what ../shared/bench/make-images.sh builds; the batch is its 24-megapixel
# camera-like photos (s*.jpg), three times over under different names (a card holds dozens
# of photos, so start-up costs weigh as little as they do at a station). Each round runs both
# sides once, alternating; the best round of each side is compared (these machines are noisy).
set -euo pipefail
images=$(cd "${1:?images folder}" && pwd)
build=${2:-"$(cd "$(dirname "$0")/.." && pwd)/build"}
rounds=${3:-3}
cell=320x240
bench="$build/bench/ortivo-bench"
[ -x "$bench" ] || { echo "missing $bench (build the ortivo-bench target)" >&2; exit 2; }
command -v vipsthumbnail >/dev/null || { echo "vipsthumbnail missing (package libvips-tools)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time missing (package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/batch"
for copy in a b c; do
  for f in "$images"/s*.jpg; do ln -s "$f" "$work/batch/$copy-$(basename "$f")"; done
done
count=$(ls "$work/batch" | wc -l)
[ "$count" -gt 0 ] || { echo "no s*.jpg photos in $images" >&2; exit 2; }
# Warm the page cache so both sides read from memory.
cat "$images"/s*.jpg > /dev/null

now_ms() { date +%s%3N; }
# CPU seconds (user + system) of a command, from /usr/bin/time, into the named file.
cpu_of() { local out=$1; shift; /usr/bin/time -f "%U %S" -o "$out.time" "$@"; awk '{ printf "%d", ($1 + $2) * 1000 }' "$out.time" > "$out"; }
best_station=""
best_peers=""
for round in $(seq "$rounds"); do
  start=$(now_ms)
  cpu_of "$work/station.cpu" "$bench" import "$work/batch" --out "$work/station" --cell "$cell" > "$work/station.log"
  station=$(( $(now_ms) - start ))

  rm -rf "$work/peers"; mkdir "$work/peers"
  start=$(now_ms)
  cpu_of "$work/cp.cpu" cp -L "$work"/batch/*.jpg "$work/peers/"
  cpu_of "$work/vips.cpu" vipsthumbnail --size "$cell" -o "$work/peers/%s_t.jpg" "$work"/batch/*.jpg
  peers=$(( $(now_ms) - start ))
  peers_cpu=$(( $(cat "$work/cp.cpu") + $(cat "$work/vips.cpu") ))

  echo "round $round: station $station ms (cpu $(cat "$work/station.cpu") ms), cp + vipsthumbnail $peers ms" \
       "(cpu $peers_cpu ms); load $(cut -d' ' -f1 /proc/loadavg)"
  if [ -z "$best_station" ] || [ "$station" -lt "$best_station" ]; then best_station=$station; fi
  if [ -z "$best_peers" ] || [ "$peers" -lt "$best_peers" ]; then best_peers=$peers; fi
done
grep '^import:' "$work/station.log"
awk -v s="$best_station" -v p="$best_peers" -v n="$count" 'BEGIN {
  printf "best of rounds: station %d ms (%.1f ms per photo), peers %d ms (%.1f ms per photo), ratio %.2f (target <= 0.60)\n",
         s, s / n, p, p / n, s / p }'
echo "The station's ratio needs both cores; with other work on the machine (load above) it cannot reach them."
