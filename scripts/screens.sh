#!/usr/bin/env bash
# Screenshots of every screen of Bunkhold on a virtual X display, to look at layouts without a desktop:
# the first-run forms, the login screen, every sidebar page with its tabs, and the main dialogs. The
# program runs with a temporary HOME holding a sample hostel (scripts/screens_seed.sql); log in there as
# "admin" with the password "screens1".
#
#   scripts/screens.sh [WIDTHxHEIGHT] [OUTPUT_FOLDER]
#
# Defaults: 1366x768 into build/screens/WIDTHxHEIGHT. Environment: BUNKHOLD, the program to run (default:
# a release build in build/release, made as run.sh makes it); SCREENS_DISPLAY, the X display (default :90).
# The clicks go to where the controls sit in the sample hostel; after a layout change, look at the
# pictures before trusting the later ones.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
size="${1:-1366x768}"
out="$(realpath -m "${2:-$root/build/screens/$size}")"
display="${SCREENS_DISPLAY:-:90}"
width="${size%x*}"
height="${size#*x}"

"$here/ensure_packages.sh" "$here/screens_packages.txt"
program="${BUNKHOLD:-}"
if [ -z "$program" ]; then
  "$here/ensure_packages.sh"
  cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUNKHOLD_BUILD_TESTS=OFF
  cmake --build "$root/build/release" -j"$(nproc)"
  program="$root/build/release/bunkhold"
fi
program="$(realpath "$program")"
mkdir -p "$(dirname "$program")/assets" "$out"
cp -f "$root/assets/icon.ico" "$(dirname "$program")/assets/"

home="$(mktemp -d)"
db="$home/Documents/Bunkhold/database/bunkhold.db"
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
  # The program writes its exit backup as it ends: wait for it before its folder is removed.
  if [ -n "$app" ]; then kill "$app" 2>/dev/null && wait "$app" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
export DISPLAY="$display" HOME="$home" QT_QPA_PLATFORM=xcb
sleep 1

# The program runs from the project folder, where the about page finds its logo.
start() {
  (cd "$root" && exec "$program") >>"$out/console.log" 2>&1 &
  app=$!
  sleep 4
}
stop() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
}
shot() {
  sleep "${2:-1.5}"
  import -window root "$out/$1.png"
  echo "$out/$1.png"
}
click() { xdotool mousemove "$1" "$2" click 1; }
keys() { xdotool key --delay 80 "$@"; }
type_text() { xdotool type --delay 30 "$1"; }

# Sidebar entries sit 28 pixels apart from "Dashboard" at y 118, whatever the screen size.
SIDEBAR=(Dashboard Students Rooms "Meal Plans" Allocations Bookings Payments Charges Invoices Checkout Expenses
  Reports Settings Help About Policies Logs)
open_page() {
  local i
  for i in "${!SIDEBAR[@]}"; do
    if [ "${SIDEBAR[$i]}" = "$1" ]; then
      click 60 $((118 + 28 * i))
      sleep 1.5
      return
    fi
  done
  echo "no sidebar entry $1" >&2
  return 1
}
# Points on the page: x from the middle of the content frame (right of the 135-pixel sidebar), or from
# the middle of the screen for centred dialogs.
click_content() { click $(((width + 135) / 2 + $1)) "$2"; }
click_screen() { click $((width / 2 + $1)) $((height / 2 + $2)); }

: >"$out/console.log"

# First start: the database is made and the first-administrator form shown.
start
shot 01-register
stop

sqlite3 "$db" <"$here/screens_seed.sql"
# A few backups for the settings page's history.
for stamp in 20261201_090000 20261208_181530 20261215_231005; do
  cp "$db" "$home/Documents/Bunkhold/Backups/hostel_backup_$stamp.db"
done

# Without a hostel record the hostel form comes next.
sqlite3 "$db" "CREATE TABLE hostel_kept AS SELECT * FROM hostel; DELETE FROM hostel;"
start
shot 02-add-hostel
stop
sqlite3 "$db" "INSERT INTO hostel SELECT * FROM hostel_kept; DROP TABLE hostel_kept;"

# The administrator meets the policy dialog once more at this login.
sqlite3 "$db" "UPDATE user SET policy_accepted = 0 WHERE username = 'admin';"
start
shot 03-login
click $((width * 3 / 4)) $((height / 2 + 67)); shot 03-forgot-password; click_screen 61 142
click $((width * 3 / 4)) $((height / 2 - 83))
type_text admin
keys Tab
type_text screens1
keys Return
shot 04-policy 2
click_screen -339 244; click_screen 0 272
shot 05-dashboard 3

# Escape is the program's own key (it leaves full-screen mode), so dialogs are closed with their Cancel
# buttons, or, when they belong to a page, by opening the page again.
open_page Students; shot 10-students
click_content -203 174; shot 11-add-student
click_content -8 294; shot 12-photo-picker; click_screen 248 141
open_page Rooms; shot 20-rooms
click_content -126 182; shot 20-add-room
open_page Rooms; click 400 237; click_content 0 182; shot 20-edit-room
open_page Rooms; click 439 80; shot 21-room-types
click_content -126 182; shot 21-add-room-type
open_page Rooms; click 641 80; shot 22-beds
click 400 265; click_content 0 182; shot 22-edit-bed-status
open_page Rooms; click 853 80; shot 23-rooms-overview
open_page "Meal Plans"; shot 30-meal-plans
click_content -116 144; shot 30-add-meal
open_page Allocations; shot 40-allocations
click 340 79; shot 41-allocation-details
click 280 311; shot 42-allocation-of-a-student
# The list beside the detail tabs keeps the width of its rows where the screen has room for both; on a
# laptop screen it gives way to the payment history and the tabs sit further left.
tabs=1111
[ "$width" -lt 1600 ] && tabs=985
click "$tabs" 187; shot 43-allocation-financial
click $((tabs + 135)) 187; shot 44-allocation-emergency
open_page Bookings; shot 45-bookings
open_page Payments; shot 50-payments
open_page Charges; shot 55-charge-types
click 230 170; shot 55-add-charge-type; click_screen 35 296
click 340 137; shot 56-student-charges
click 750 170; shot 56-assign-charge; click_screen 35 226
click 472 137; shot 57-generate-bills
click 583 137; shot 58-charge-payments
open_page Invoices; shot 60-invoices
click 300 186; shot 61-invoices-of-a-student
open_page Checkout; shot 65-checkout
open_page Expenses; shot 70-expenses
click_content -134 144; shot 71-add-expense
open_page Reports; shot 75-reports
open_page Help; shot 85-help
open_page About; shot 86-about
open_page Policies; shot 87-policies
open_page Logs; shot 90-logs
open_page Settings; shot 80-settings
click 372 135; shot 81-user-management
click 516 135; shot 82-system-settings
click 658 135; shot 83-backup
# The account dialogs have no Cancel button and hold the program until closed, so they come last.
click 372 135; click 228 438; shot 84-add-user
