#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each for a fixed time, starting from the
# committed seeds in fuzz/corpus/<target>. New inputs go to a scratch folder, never into the tree; a crash
# leaves its input in build/fuzz/crashes and fails the run.
#   scripts/fuzz.sh [seconds per target, default 15]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-15}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DBUNKHOLD_BUILD_TESTS=OFF -DBUNKHOLD_BUILD_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target fuzz_targets
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p build/fuzz/crashes
for target in date amount bed_ids token csv; do
  mkdir -p "$scratch/$target"
  echo "Fuzzing $target for ${seconds}s"
  if ! build/fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/${target}-" \
       "$scratch/$target" "fuzz/corpus/$target" >"$scratch/$target.log" 2>&1; then
    tail -n 60 "$scratch/$target.log" >&2
    echo "fuzz_$target found a fault; its input is in build/fuzz/crashes" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$scratch/$target.log" || true
done
