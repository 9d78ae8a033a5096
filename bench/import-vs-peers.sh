#!/usr/bin/env bash
# Times the station's import of one batch against cp plus vipsthumbnail on the same photos,
# in the same run, and prints the ratio (the station should need at most 0.6 of the peers'
# time).
#
#   bench/import-vs-peers.sh IMAGES_FOLDER [BUILD_FOLDER] [ROUNDS]
#
# IMAGES_FOLDER is what ../shared/bench/make-images.sh builds; the batch is its 24-megapixel
# camera-like photos (s*.jpg). Each round runs both sides once, alternating; the best round
# of each side is compared (these machines are noisy).
set -euo pipefail
images=$(cd "${1:?images folder}" && pwd)
build=${2:-"$(cd "$(dirname "$0")/.." && pwd)/build"}
rounds=${3:-3}
cell=320x240
bench="$build/bench/ortivo-bench"
[ -x "$bench" ] || { echo "missing $bench (build the ortivo-bench target)" >&2; exit 2; }
command -v vipsthumbnail >/dev/null || { echo "vipsthumbnail missing (package libvips-tools)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/batch"
for f in "$images"/s*.jpg; do ln -s "$f" "$work/batch/$(basename "$f")"; done
count=$(ls "$work/batch" | wc -l)
[ "$count" -gt 0 ] || { echo "no s*.jpg photos in $images" >&2; exit 2; }
# Warm the page cache so both sides read from memory.
cat "$images"/s*.jpg > /dev/null

now_ms() { date +%s%3N; }
best_station=""
best_peers=""
for round in $(seq "$rounds"); do
  start=$(now_ms)
  "$bench" import "$work/batch" --out "$work/station" --cell "$cell" > "$work/station.log"
  station=$(( $(now_ms) - start ))

  rm -rf "$work/peers"; mkdir "$work/peers"
  start=$(now_ms)
  cp -L "$work"/batch/*.jpg "$work/peers/"
  vipsthumbnail --size "$cell" -o "$work/peers/%s_t.jpg" "$work"/batch/*.jpg
  peers=$(( $(now_ms) - start ))

  echo "round $round: station $station ms, cp + vipsthumbnail $peers ms ($(grep '^import:' "$work/station.log"))"
  if [ -z "$best_station" ] || [ "$station" -lt "$best_station" ]; then best_station=$station; fi
  if [ -z "$best_peers" ] || [ "$peers" -lt "$best_peers" ]; then best_peers=$peers; fi
done
awk -v s="$best_station" -v p="$best_peers" -v n="$count" 'BEGIN {
  printf "best of rounds: station %d ms (%.1f ms per photo), peers %d ms (%.1f ms per photo), ratio %.2f (target <= 0.60)\n",
         s, s / n, p, p / n, s / p }'
