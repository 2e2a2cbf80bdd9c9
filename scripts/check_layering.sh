#!/usr/bin/env bash
# Fails when the core library includes Qt, or when code outside ui/platform calls dialogs or the desktop directly.
src="${1:-$(dirname "$0")/../src}"
status=0
if hits=$(grep -R -n -E '#include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' "$src/core" 2>/dev/null); then
  echo "Qt headers included under src/core:"; echo "$hits"; status=1
fi
if hits=$(grep -R -n -E 'QMessageBox|QFileDialog|QDesktopServices' "$src" 2>/dev/null | grep -v "^$src/ui/platform/"); then
  echo "Dialog or desktop calls outside src/ui/platform:"; echo "$hits"; status=1
fi
[ $status -eq 0 ] && echo "layering ok"
exit $status
