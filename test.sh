#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs the core, document and UI tests once
# more on a comma-decimal desktop (German locale), where numbers must read and show as everywhere else;
# then every test again built with AddressSanitizer and UndefinedBehaviorSanitizer (build/asan); last a
# short fixed-time run of each fuzz target (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")"
root="$PWD"
scripts/ensure_packages.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUNKHOLD_BUILD_TESTS=ON
cmake --build build/test -j"$(nproc)"
(cd build/test && ctest --output-on-failure -j"$(nproc)" --timeout 300)

# The locale is made into a folder of its own, so no system-wide locale has to be installed.
locales="$(mktemp -d)"
trap 'rm -rf "$locales"' EXIT
localedef -c -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" || [ -d "$locales/de_DE.UTF-8" ]
(
  export LOCPATH="$locales" LC_ALL=de_DE.UTF-8
  if [ "$(locale decimal_point)" != "," ]; then
    echo "The comma-decimal locale de_DE.UTF-8 could not be made." >&2
    exit 1
  fi
  echo "Running the core, document and UI tests again under $LC_ALL (decimal sign \",\")"
  cd build/test
  ctest --output-on-failure -j"$(nproc)" --timeout 300 -L '^(core_tests|documents_tests|ui_tests)$'
)

# The whole suite under the sanitizers. A report fails its test: UBSan stops at the first finding, and
# the leak checker at exit. Only reports from third-party libraries are suppressed (tests/sanitizers).
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUNKHOLD_BUILD_TESTS=ON -DBUNKHOLD_SANITIZE=ON \
  "${launcher[@]}"
cmake --build build/asan -j"$(nproc)"
(
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/sanitizers/ubsan.supp"
  echo "Running every test again with AddressSanitizer and UndefinedBehaviorSanitizer"
  cd build/asan
  ctest --output-on-failure -j"$(nproc)" --timeout 600
)

scripts/fuzz.sh 15
