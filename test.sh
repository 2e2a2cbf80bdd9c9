#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs the core, document and UI tests once
# more on a comma-decimal desktop (German locale), where numbers must read and show as everywhere else.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure_packages.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUNKHOLD_BUILD_TESTS=ON
cmake --build build/test -j"$(nproc)"
cd build/test
ctest --output-on-failure -j"$(nproc)" --timeout 300

# The locale is made into a folder of its own, so no system-wide locale has to be installed.
locales="$(mktemp -d)"
trap 'rm -rf "$locales"' EXIT
localedef -c -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" || [ -d "$locales/de_DE.UTF-8" ]
export LOCPATH="$locales" LC_ALL=de_DE.UTF-8
if [ "$(locale decimal_point)" != "," ]; then
  echo "The comma-decimal locale de_DE.UTF-8 could not be made." >&2
  exit 1
fi
echo "Running the core, document and UI tests again under $LC_ALL (decimal sign \",\")"
ctest --output-on-failure -j"$(nproc)" --timeout 300 -L '^(core_tests|documents_tests|ui_tests)$'
