#!/usr/bin/env bash
# Builds a release build and runs the benchmark on a generated large hostel (pass --scale N to grow it, or
# --growth to run it at scales 1, 2 and 4 and print how each figure grows).
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure_packages.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUNKHOLD_BUILD_TESTS=OFF -DBUNKHOLD_BUILD_BENCH=ON
cmake --build build/bench -j"$(nproc)" --target bunkhold_bench make_hostel bunkhold
exec build/bench/bench/bunkhold_bench "$@"
