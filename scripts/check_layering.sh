#!/usr/bin/env bash
# Fails when the core library includes Qt, when code outside ui/platform calls dialogs or the desktop directly,
# when a screen runs SQL itself, when anything reads the date or time past the program's clock, when
# numbers are read or written through the C library's locale (Qt sets it from the desktop), when area folders
# include one another in a cycle, or when a file outside the shell includes ui/shell; also when the booking,
# student-window and check-out screens compute a figure or repeat a refusal of core, and when a status word
# is written as a bare literal, and when a screen writes a colour the theme does not name (also by name in
# a style sheet).
src="${1:-$(dirname "$0")/../src}"
status=0
if hits=$(grep -R -n -E '#include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' "$src/core" 2>/dev/null); then
  echo "Qt headers included under src/core:"; echo "$hits"; status=1
fi
if hits=$(grep -R -n -E 'QMessageBox|QFileDialog|QDesktopServices' "$src" 2>/dev/null | grep -v "^$src/ui/platform/"); then
  echo "Dialog or desktop calls outside src/ui/platform:"; echo "$hits"; status=1
fi
if hits=$(grep -R -n -E 'SQLite::Statement' "$src/ui" 2>/dev/null); then
  echo "SQL statements under src/ui (a screen calls core for its data):"; echo "$hits"; status=1
fi
if hits=$(grep -R -n -E 'QDate::currentDate|QDateTime::currentDateTime|QTime::currentTime' "$src" 2>/dev/null \
    | grep -v "^$src/core/util/clock\."); then
  echo "Date or time read past util/clock.h:"; echo "$hits"; status=1
fi
if hits=$(grep -R -n -E '\b(strto(d|f|ld|l|ll|ul|ull)|ato(f|i|l|ll)|std::sto(d|f|ld|i|l|ll|ul|ull)|s?n?printf|sscanf)\s*\(' "$src" 2>/dev/null); then
  echo "Locale-dependent number parsing or printing (use std::from_chars / std::to_chars):"; echo "$hits"; status=1
fi
# The booking, student-window and check-out screens ask core for every figure they show: no multiplying or
# dividing of a value named as money or days there (a name such as rent, advance_share or stay_days).
figure='\b([a-z0-9]+_)*(amount|amounts|share|advance|rent|days|price|total|deposit)(_[a-z0-9]*)*\b'
if hits=$(grep -R -n -P "${figure}(\(\))?\s*[*/](?![*/])\s*[\w(]|[\w)]\s*(?<![*/])[*/]=?\s*${figure}" \
    "$src/ui/bookings" "$src/ui/student_window" "$src/ui/checkout" 2>/dev/null \
    | grep -v -P '^[^:]+:\d+:\s*(//|#include)' | grep -v -P "\*\s*\w+\s*=\s*nullptr|\w\*\s+${figure}"); then
  echo "Arithmetic on money or days in a booking, student-window or check-out screen (ask core):"; echo "$hits"
  status=1
fi
# Nor do they repeat core's refusals: a sentence core throws, refuses with or names as a constant is shown
# from core's own text.
refusals=$(find "$src/core" -name '*.cpp' -o -name '*.h' | xargs perl -0777 -ne '
    while (/(?:\bthrow\b|\bRefusal\s*[({]|Error\s*[({]|\brefuse\w*\s*\(|constexpr\s+(?:const\s+)?char\s*(?:const\s*)?\*)[^;]*;/g) {
        my $m = $&;
        print "\"$1\"\n" while $m =~ /"((?:[^"\\\n]|\\.){14,})"/g;
    }' | sort -u)
if [ -n "$refusals" ] && hits=$(grep -R -n -F "$refusals" \
    "$src/ui/bookings" "$src/ui/student_window" "$src/ui/checkout" 2>/dev/null | grep -v -P '^[^:]+:\d+:\s*(//|#include)'); then
  echo "A refusal of core repeated in a booking, student-window or check-out screen (show core's text):"; echo "$hits"
  status=1
fi
# Statuses and the payment cycle are types: a stored status word is not compared, assigned or declared as a
# bare C++ literal outside its type's text functions (SQL text, labels and comments are not looked at).
words='Available|Occupied|Booked|Out of Order|Active|Inactive|Checked out|Allocated|Cancelled|Refunded|unpaid|paid|pending|partial|Monthly|Daily'
lit="\"(?i:${words})\""
named='status|cycle|active|available|occupied|booked|allocated|cancelled|refunded|paid|pending|checked_out|out_of_order'
if hits=$(grep -R -n -P "(==|!=)\s*${lit}|${lit}\s*(==|!=)|\b\w*(?i:status|cycle)\w*\s*(=|\{|\(|,)\s*\{?\s*${lit}|\b(iequals|starts_with|find)\s*\([^;]*${lit}|constexpr\s[^=]*\b\w*(?i:${named})\w*\s*=\s*\{?\s*${lit}" \
    "$src" 2>/dev/null | grep -v -P '^[^:]+:\d+:\s*//' | grep -v -P "^$src/core/util/(\w+_status|cycle)\.cpp:"); then
  echo "A status or cycle word written as a C++ literal (use its type in core/util):"; echo "$hits"; status=1
fi
# Colours are named by role in the theme: a hex colour, a QColor built from numbers or text, or one of
# Qt's named colours under src/ui outside ui/widgets/theme.* is a colour the theme does not know.
if hits=$(grep -R -n -P '#[0-9A-Fa-f]{6}(?![0-9A-Za-z_])|#[0-9A-Fa-f]{3}(?![0-9A-Za-z_])|QColor\s*\(\s*[0-9"]|QColor::fromRgb|\bQt::(white|black|red|green|blue|cyan|magenta|yellow|gray|darkGray|lightGray|darkRed|darkGreen|darkBlue)\b' \
    "$src/ui" 2>/dev/null | grep -v -E "^$src/ui/widgets/theme\.(h|cpp):"); then
  echo "A colour literal under src/ui outside ui/widgets/theme.h (add it to the theme by its role):"; echo "$hits"
  status=1
fi
# Nor is a colour named in a style-sheet text ("color: white", "border: 1px solid black") or handed to one
# as a bare name ("grey"): the theme names it by its role. "transparent" is no colour.
css_colour='(?:dark|light)?(?:gr[ae]y|red|green|blue|cyan|magenta|yellow)|white|black|orange|purple|pink|brown|navy|silver|maroon|olive|teal|lime|aqua|fuchsia|gold|violet|indigo'
css_property='(?:color|background(?:-color)?|border(?:-(?:top|bottom|left|right))?(?:-color)?|outline(?:-color)?|gridline-color|selection-(?:background-)?color|alternate-background-color)'
if hits=$(grep -R -n -P "(?i:\b${css_property}\s*:\s*[^;\"{}]*\b(?:${css_colour})\b)|\"(?:${css_colour})\"" \
    "$src/ui" 2>/dev/null | grep -v -E "^$src/ui/widgets/theme\.(h|cpp):"); then
  echo "A colour named in a style sheet under src/ui outside ui/widgets/theme.h (add it to the theme by its role):"
  echo "$hits"
  status=1
fi
# Area folders include one another one way only: a cycle between areas (src/core/<area>, and separately
# src/ui/<area>) ties them so that neither can change alone. Core headers are included by area
# ("store/db.h"), ui headers by layer ("ui/widgets/theme.h"); a ui file's core includes are not ui edges.
area_edges() {  # prints "from to file" once per pair of areas of the layer, one file that includes
  local root="$src/$1"
  grep -R -n -E '^\s*#\s*include\s*"[^"]+"' "$root" --include='*.h' --include='*.cpp' 2>/dev/null \
    | awk -v root="$root/" -v layer="$1" '{
        file = $0; sub(/:[0-9]+:.*/, "", file)
        from = substr(file, length(root) + 1); if (from !~ /\//) next; sub(/\/.*/, "", from)
        inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
        if (layer == "core") sub(/^core\//, "", inc); else if (!sub(/^ui\//, "", inc)) next
        if (inc !~ /\//) next
        to = inc; sub(/\/.*/, "", to)
        if (to != from) print from, to, file
      }' | sort -k1,2 -u
}
area_cycles() {  # reads area_edges; prints each set of areas that reach one another, then its edges
  awk '{ n[$1]; n[$2]; r[$1, $2] = 1; via[$1, $2] = $3 }
    END {
      for (k in n) for (i in n) if ((i, k) in r) for (j in n) if ((k, j) in r) r[i, j] = 1
      for (a in n) {
        if (a in done || !((a, a) in r)) continue
        m = 0
        for (b in n) if ((a, b) in r && (b, a) in r) { g[++m] = b; done[b] }
        for (x = 2; x <= m; x++)
          for (y = x; y > 1 && g[y - 1] > g[y]; y--) { t = g[y]; g[y] = g[y - 1]; g[y - 1] = t }
        line = ""; for (x = 1; x <= m; x++) line = line " " g[x]
        print " {" line " }"
        for (x = 1; x <= m; x++) for (y = 1; y <= m; y++)
          if ((g[x], g[y]) in via) print "    " g[x] " -> " g[y] "  (" via[g[x], g[y]] ")"
      }
    }'
}
for layer in core ui; do
  if hits=$(area_edges "$layer" | area_cycles) && [ -n "$hits" ]; then
    echo "Include cycle between src/$layer areas (the areas, then the includes between them):"; echo "$hits"
    status=1
  fi
done
# The main window belongs to the shell: pages ask it for things through the navigator the registry hands them.
if hits=$(grep -R -n -E '^\s*#\s*include\s*"ui/shell/' "$src" 2>/dev/null \
    | grep -v -E "^$src/(ui/shell|app)/"); then
  echo "ui/shell included outside src/ui/shell and src/app (pages use ui/widgets/navigator.h):"; echo "$hits"
  status=1
fi
[ $status -eq 0 ] && echo "layering ok"
exit $status
