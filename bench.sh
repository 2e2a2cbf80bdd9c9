#!/usr/bin/env bash
# Builds a release build and runs the benchmark on a generated large hostel (pass --scale N to grow it).
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure_packages.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUNKHOLD_BUILD_TESTS=OFF -DBUNKHOLD_BUILD_BENCH=ON
cmake --build build/bench -j"$(nproc)" --target bunkhold_bench make_hostel
exec build/bench/bench/bunkhold_bench "$@"
