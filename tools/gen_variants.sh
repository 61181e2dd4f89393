#!/usr/bin/env bash
# Makes the shipped variants with the program's own generator:
#     tools/gen_variants.sh
# builds kalmira-tool, runs "kalmira-tool variants generate" with the fixed
# count and seed below on the shipped reference tables, and writes
# data/Варианты/*.csv (the build turns them into table files) and
# tests/tool/variant_outcomes.csv (each variant's outcome under the program's
# steps, pinned for the tests). The same seed gives the same files; a test
# checks that the committed files are what this makes.
set -euo pipefail
cd "$(dirname "$0")/.."
COUNT=24
SEED=2026

build_dir=${KAL_BUILD_DIR:-build}
./scripts/setup >/dev/null
tool="$build_dir/bin/kalmira-tool"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$build_dir/bin/kalmira.ini" "$tmp/"
cp -r "$build_dir/bin/Таблицы" "$tmp/"
"$tool" variants generate "$COUNT" --seed "$SEED" --data "$tmp" --csv "$tmp/key.csv"

made_by="kalmira-tool variants generate $COUNT --seed $SEED (tools/gen_variants.sh)"
rm -f data/Варианты/*.csv
for f in "$tmp"/Варианты/*.var; do
  name=$(basename "$f" .var)
  {
    echo "# 11 experiments x 5 replicates. Made by $made_by."
    "$tool" table export "$f"
  } > "data/Варианты/$name.csv"
done

# The answer key: variant, L, G, critical G, F, critical F, adequate (да/нет).
{
  echo "# Made by $made_by: variant,L,F,critical F,adequate"
  tail -n +2 "$tmp/key.csv" | tr -d '\r' |
    awk -F, '{ printf "%s,%d,%.6f,%.4f,%d\n", $1, $2, $5, $6, ($7 == "да") }'
} > tests/tool/variant_outcomes.csv
