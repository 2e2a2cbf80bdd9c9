#!/usr/bin/env bash
# Fails when the core library includes Qt, when code outside ui/platform calls dialogs or the desktop directly,
# or when numbers are read or written through the C library's locale (Qt sets it from the desktop).
src="${1:-$(dirname "$0")/../src}"
status=0
if hits=$(grep -R -n -E '#include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' "$src/core" 2>/dev/null); then
  echo "Qt headers included under src/core:"; echo "$hits"; status=1
fi
if hits=$(grep -R -n -E 'QMessageBox|QFileDialog|QDesktopServices' "$src" 2>/dev/null | grep -v "^$src/ui/platform/"); then
  echo "Dialog or desktop calls outside src/ui/platform:"; echo "$hits"; status=1
fi
if hits=$(grep -R -n -E '\b(strto(d|f|ld|l|ll|ul|ull)|ato(f|i|l|ll)|std::sto(d|f|ld|i|l|ll|ul|ull)|s?n?printf|sscanf)\s*\(' "$src" 2>/dev/null); then
  echo "Locale-dependent number parsing or printing (use std::from_chars / std::to_chars):"; echo "$hits"; status=1
fi
[ $status -eq 0 ] && echo "layering ok"
exit $status
