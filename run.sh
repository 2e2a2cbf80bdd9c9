#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts Bunkhold.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure_packages.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUNKHOLD_BUILD_TESTS=OFF
cmake --build build/release -j"$(nproc)"
# The window icon is looked up beside the program; the about page finds its logo under assets/ here.
mkdir -p build/release/assets
cp -f assets/icon.ico build/release/assets/
exec build/release/bunkhold
