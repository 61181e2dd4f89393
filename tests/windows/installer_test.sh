#!/usr/bin/env bash
# Installs Kalmira for Windows under Wine as a student would, does a work
# with the keyboard alone, checks it with the installed kalmira-tool and
# uninstalls; then installs for all users and uninstalls again.
#
#   tests/windows/installer_test.sh SETUP_EXE|STAGE_DIR OUT_DIR [LINUX_TOOL]
#
# SETUP_EXE   Kalmira-VERSION-setup.exe, as dist/windows/make-installer
#             writes it. A STAGE_DIR is made into one first (in OUT_DIR, at
#             the version in CMakeLists.txt), and the installed folder is
#             then compared with it file by file.
# OUT_DIR     keeps what a person would look at: the screenshots
#             (welcome.png, variant.png, save.png, step10.png, effects.png,
#             opened.png) and both tools' `check` outputs.
# LINUX_TOOL  the Linux kalmira-tool whose `check` output the installed one
#             must match byte for byte, the file's path aside
#             (default: build/bin/kalmira-tool).
#
# Everything runs in a fresh WINEPREFIX and home under its own Xvfb and
# openbox, with LANG=ru_RU.UTF-8. Prints ok:/FAIL: lines; exits 1 when
# anything failed, 2 when it could not start.
set -uo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  sed -n '6,17p' "$0" >&2
  exit 2
fi
input=$(realpath -- "$1") || exit 2
out=$(realpath -m -- "$2")
linux_tool=
[ $# -eq 3 ] && { linux_tool=$(realpath -- "$3") || exit 2; }
cd "$(dirname "$0")/../.." || exit 2
[ -n "$linux_tool" ] || linux_tool=$PWD/build/bin/kalmira-tool
. scripts/windows/common

failures=0
passes=0
pass() { echo "ok: $*"; passes=$((passes + 1)); }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
die() { echo "FAIL: $*"; exit 2; }
# expect DESCRIPTION ACTUAL EXPECTED
expect() {
  if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: «$2», expected «$3»"; fi
}

# poll SECONDS COMMAND...: true once COMMAND succeeds, false at the limit.
poll() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.3
  done
}

# What this test needs beyond kal_windows_deps: the Russian locale, and
# xprop to see the window manager come up.
ensure_test_deps() {
  local missing=() p
  for p in locales x11-utils; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    kal_sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive kal_sudo apt-get install -y -qq "${missing[@]}"
  fi
  locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8' && return 0
  if grep -q '^# *ru_RU\.UTF-8 UTF-8' /etc/locale.gen; then
    kal_sudo sed -i 's/^# *\(ru_RU\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^ru_RU\.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'ru_RU.UTF-8 UTF-8' | kal_sudo tee -a /etc/locale.gen >/dev/null
  fi
  kal_sudo locale-gen >/dev/null
}

kal_windows_deps
ensure_test_deps || die "no ru_RU.UTF-8 locale"
mkdir -p "$out" || die "cannot create $out"

stage=
if [ -d "$input" ]; then
  stage=$input
  version=$(kal_version)
  setup=$(dist/windows/make-installer "$stage" "$version" "$out" | tail -n 1) || die "make-installer failed"
else
  setup=$input
  version=$(basename "$setup")
  version=${version#Kalmira-}
  version=${version%-setup.exe}
fi
[ -f "$setup" ] || die "no installer $setup"
# Explorer's properties of the installer: the product and its version.
strings_of_version=$(wrestool -x --raw --type=16 "$setup" 2>/dev/null | iconv -f UTF-16LE -t UTF-8 -c | tr '\0' '\n')
grep -qx 'Кальмира' <<<"$strings_of_version" && grep -qx -- "$version" <<<"$strings_of_version" \
  && pass "the installer's version information: Кальмира $version" \
  || fail "the installer's version information lacks «Кальмира» or «$version»"

work=$(mktemp -d "${TMPDIR:-/tmp}/kalmira-wine.XXXXXX")
xvfb_pid=
wm_pid=
cleanup() {
  [ -d "${WINEPREFIX:-}" ] && timeout 30 wineserver -k 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, on the first free number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
poll 30 test -s "$work/display" || die "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

# A home of our own, its desktop and documents named as on a Russian system;
# Wine links the Windows folders to them.
export HOME=$work/home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
mkdir -p "$HOME/.config" "$HOME/Рабочий стол" "$HOME/Документы"
cat >"$HOME/.config/user-dirs.dirs" <<'EOF'
XDG_DESKTOP_DIR="$HOME/Рабочий стол"
XDG_DOCUMENTS_DIR="$HOME/Документы"
EOF
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll 30 wm_ready || die "openbox did not start: $(cat "$work/openbox.log")"

export WINEPREFIX=$work/prefix WINEDEBUG=-all LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
# No Mono or Gecko download dialogs, no Linux menu entries for the shortcuts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
timeout 300 wineboot -i >/dev/null 2>&1 && timeout 300 wineserver -w \
  || die "wineboot did not finish"
# One server for the whole run: one that ends after the last program and is
# started again by the next can lose a registry query in between.
wineserver -p

# ---- Windows' view ----------------------------------------------------------

# reg_value KEY [NAME]: the value's data, the default value without NAME.
# reg prints in the console's code page, CP866 for Russian.
reg_value() {
  local which=(/ve)
  [ -n "${2:-}" ] && which=(/v "$2")
  wine reg query "$1" "${which[@]}" 2>/dev/null | iconv -f CP866 -t UTF-8 | tr -d '\r' \
    | sed -En 's/^ {4}.* {4}REG_[A-Z_]+( {4}|$)//p' | head -n 1
}
reg_has() { wine reg query "$1" >/dev/null 2>&1; }
unix_path() { winepath -u "$1" 2>/dev/null; }
windows_path() { winepath -w "$1" 2>/dev/null; }

# The visible top-level windows as "id name" lines.
windows() {
  local id
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    printf '%s %s\n' "$id" "$(xdotool getwindowname "$id" 2>/dev/null)"
  done
}
# window_named REGEX: the id of a visible window whose whole name matches.
window_named() {
  windows | awk -v re="^($1)\$" '{ id = $1; sub(/^[^ ]* /, ""); if ($0 ~ re) { print id; exit } }' | grep .
}
screen_sum() { import -window root -depth 8 rgb:- 2>/dev/null | md5sum; }
# Until two looks half a second apart are the same (at most SECONDS).
settle() {
  local end=$((SECONDS + ${1:-20})) before now
  before=$(screen_sum)
  while [ $SECONDS -lt $end ]; do
    sleep 0.5
    now=$(screen_sum)
    [ "$now" = "$before" ] && return 0
    before=$now
  done
  return 1
}
shot() { import -window root "$out/$1" 2>/dev/null && pass "screenshot $out/$1" || fail "screenshot $1"; }
key() { xdotool key --clearmodifiers "$@"; }

shell_folders='Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
local_appdata=$(reg_value "HKCU\\$shell_folders" 'Local AppData')
documents=$(reg_value "HKCU\\$shell_folders" Personal)
program_files=$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion' ProgramFilesDir)
[ -n "$local_appdata" ] && [ -n "$documents" ] && [ -n "$program_files" ] \
  || die "Wine's folders unknown: «$local_appdata» «$documents» «$program_files»"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Kalmira'
works_dir=$(unix_path "$documents\\Кальмира")
work_file="$works_dir/Вариант 07.раб"
user_data=$(unix_path "$local_appdata\\kalmira")

# ---- The student's work -------------------------------------------------------

closed() { ! window_named 'Кальмира.*' >/dev/null; }

# From the Start menu to a saved work of «Вариант 07» and its effects page,
# keys only.
run_the_program() {
  local shortcut=$1 installed=$2 main id page
  (wine start /unix "$shortcut" >"$work/kalmira.log" 2>&1 &)
  if ! poll 120 window_named 'Кальмира' >/dev/null; then
    fail "no window «Кальмира» after starting from the Start menu: $(windows | cut -d' ' -f2- | paste -sd'|')"
    return
  fi
  local welcome
  welcome=$(window_named 'Кальмира')
  pass "the welcome window «Кальмира» is on screen"
  settle
  shot welcome.png
  [ -f "$user_data/kalmira.ini" ] && pass "first start copied the data set to %LOCALAPPDATA%\\kalmira" \
    || fail "no $user_data/kalmira.ini after the first start"
  [ -e "$installed/kalmira.ini" ] && fail "a kalmira.ini appeared in the install folder"

  xdotool windowactivate --sync "$welcome" 2>/dev/null
  key Return                                   # «Начать новую работу»
  other_main() { main=$(window_named 'Кальмира') && [ "$main" != "$welcome" ]; }
  if ! poll 60 other_main; then
    fail "Enter on the welcome window opened no main window: $(windows | cut -d' ' -f2- | paste -sd'|')"
    return
  fi
  xdotool windowactivate --sync "$main" 2>/dev/null
  settle
  key Return                                   # «Далее» on step 1's explanation
  settle
  key End Home Down Down Down Down Down Down   # the seventh variant
  settle
  shot variant.png
  key Return
  if poll 60 window_named 'Кальмира : Вариант 07' >/dev/null; then
    pass "Вариант 07 chosen with the keys: the window is «Кальмира : Вариант 07»"
  else
    fail "Вариант 07 not chosen: $(windows | cut -d' ' -f2- | paste -sd'|')"
    return
  fi

  # «Далее» with Enter, one step at a time, until the page written for the
  # screen is step 10's.
  page=$user_data/Сообщения/Temp.htm
  on_page() { [ -f "$page" ] && iconv -f CP1251 -t UTF-8 "$page" 2>/dev/null | grep -qF "$1"; }
  local presses=0
  local step10='<title>Адекватность уравнения</title>'
  until on_page "$step10" || [ $presses -ge 30 ]; do
    settle 15
    key Return
    presses=$((presses + 1))
  done
  settle
  if on_page "$step10"; then pass "step 10 reached with $presses presses of Enter"; else fail "step 10 not reached after $presses presses of Enter"; fi

  # The save dialog (Windows' own, untitled under Wine) takes the focus.
  main=$(window_named 'Кальмира : Вариант 07')
  xdotool windowactivate --sync "$main" 2>/dev/null
  key ctrl+s
  dialog_active() { local a; a=$(xdotool getactivewindow 2>/dev/null) && [ "$a" != "$main" ]; }
  if poll 60 dialog_active; then
    settle
    shot save.png
    key Return                                 # the proposed name in the works folder
  else
    fail "Ctrl+S showed no save dialog"
  fi
  if poll 60 test -s "$work_file"; then
    pass "Ctrl+S and Enter saved «Документы\\Кальмира\\Вариант 07.раб»"
  else
    fail "no $work_file: $(ls -R "$HOME/Документы" 2>&1 | paste -sd' ')"
  fi
  settle
  shot step10.png

  # «Анализ» → «Анализ эффектов» through the menu bar: Alt, the fourth menu.
  xdotool windowactivate --sync "$main" 2>/dev/null
  key alt
  settle 5
  key Right Right Right Down Return
  if poll 60 on_page '<title>Анализ эффектов</title>'; then
    pass "the effects page is shown from the menu «Анализ»"
  else
    fail "the effects page was not shown"
  fi
  settle
  shot effects.png

  key ctrl+q
  if poll 60 closed; then
    pass "Ctrl+Q closes the program"
  else
    fail "the program is still open after Ctrl+Q: $(windows | cut -d' ' -f2- | paste -sd'|')"
  fi

  # Left open, it would hold the files the uninstaller removes.
  poll 10 closed || wine taskkill /f /im kalmira.exe >/dev/null 2>&1
}

# A double click on the saved work: the shell opens it through the
# association, and Kalmira shows the work.
open_from_the_shell() {
  if [ ! -s "$work_file" ]; then
    fail "no saved work to open from the shell"
    return
  fi
  (wine start /unix "$work_file" >>"$work/kalmira.log" 2>&1 &)
  if poll 120 window_named 'Кальмира : Вариант 07' >/dev/null; then
    pass "opening «Вариант 07.раб» from the shell shows the work in Kalmira"
  else
    fail "opening «Вариант 07.раб» from the shell: $(windows | cut -d' ' -f2- | paste -sd'|')"
  fi
  settle
  shot opened.png
  key ctrl+q
  poll 30 closed || wine taskkill /f /im kalmira.exe >/dev/null 2>&1
}

# The installed tool checks the saved work as the Linux one does.
compare_tools() {
  local installed=$1 win_file
  if [ ! -s "$work_file" ]; then
    fail "no saved work to check with kalmira-tool"
    return
  fi
  win_file=$(windows_path "$work_file")
  wine "$installed/kalmira-tool.exe" check "$win_file" >"$out/check-windows.txt" 2>"$work/check-windows.err"
  local rc=$?
  expect "kalmira-tool.exe check: exit code" "$rc" 0
  grep -q 'пройдено шагов: 10 из 10' "$out/check-windows.txt" \
    && grep -q '^Итог: все пройденные шаги совпадают с пересчётом\.' "$out/check-windows.txt" \
    && pass "kalmira-tool.exe check: ten steps, all agree with the recount" \
    || fail "kalmira-tool.exe check: $(head -c 600 "$out/check-windows.txt") $(head -c 300 "$work/check-windows.err")"
  if [ ! -x "$linux_tool" ]; then
    fail "no Linux kalmira-tool at $linux_tool to compare with"
    return
  fi
  "$linux_tool" check "$work_file" >"$out/check-linux.txt" 2>/dev/null
  # The file's path is each system's own; the rest is the same bytes.
  P=$win_file perl -pe 's/\Q$ENV{P}\E/ФАЙЛ/g' "$out/check-windows.txt" >"$work/w.txt"
  P=$work_file perl -pe 's/\Q$ENV{P}\E/ФАЙЛ/g' "$out/check-linux.txt" >"$work/l.txt"
  if cmp -s "$work/w.txt" "$work/l.txt"; then
    pass "kalmira-tool check prints the same under Windows and Linux"
  else
    fail "kalmira-tool check differs between Windows and Linux: $(diff <(od -c "$work/w.txt") <(od -c "$work/l.txt") | head -n 6 | paste -sd' ')"
  fi
}

# ---- Install and uninstall, per user and for all users --------------------

# mode | install switch | registry root | Shell Folders names (programs, desktop) | install folder
modes=(
  "per-user||HKCU|Programs|Desktop|$local_appdata\\Programs\\Kalmira"
  "all-users|/AllUsers|HKLM|Common Programs|Common Desktop|$program_files\\Kalmira"
)
for entry in "${modes[@]}"; do
  IFS='|' read -r mode switch root programs_name desktop_name inst <<<"$entry"
  other_root=HKLM
  [ "$root" = HKLM ] && other_root=HKCU
  echo "--- $mode"
  # For all users twice: the second install goes over the first, as an
  # update does, and everything must still be in place after it.
  runs=1
  [ "$mode" = all-users ] && runs=2
  for ((run = 1; run <= runs; run++)); do
    # shellcheck disable=SC2086 # an empty switch is no argument
    timeout 300 wine "$setup" /S $switch >/dev/null 2>&1
    expect "$mode: the silent install's exit code (install $run)" "$?" 0
  done
  inst_u=$(unix_path "$inst")
  poll 60 test -f "$inst_u/Uninstall.exe" && pass "$mode: installed in $inst" || fail "$mode: nothing in $inst"

  for f in kalmira.exe kalmira-tool.exe Qt6Core.dll platforms/qwindows.dll share/kalmira/kalmira.ini \
           "share/kalmira/Справка/индекс.htm" LICENSE.txt; do
    [ -f "$inst_u/$f" ] || fail "$mode: not installed: $f"
  done
  [ -e "$inst_u/kalmira.ini" ] && fail "$mode: a kalmira.ini beside kalmira.exe (the portable layout)"
  if [ -n "$stage" ]; then
    diff -rq --exclude=Uninstall.exe --exclude=kalmira.ico "$stage" "$inst_u" >"$work/diff" \
      && pass "$mode: the install folder holds the stage as it is" \
      || fail "$mode: the install folder differs from the stage: $(head -n 5 "$work/diff" | paste -sd' ')"
  fi

  classes="$root\\Software\\Classes"
  checks=(
    "$classes\\.раб||Kalmira.Work"
    "$classes\\Kalmira.Work\\shell\\open\\command||\"$inst\\kalmira.exe\" \"%1\""
    "$classes\\Kalmira.Work\\DefaultIcon||$inst\\kalmira.ico,0"
    "$root\\$uninstall_key|DisplayName|Кальмира"
    "$root\\$uninstall_key|DisplayVersion|$version"
    "$root\\$uninstall_key|Publisher|Kalmira developers"
    "$root\\$uninstall_key|InstallLocation|$inst"
    "$root\\$uninstall_key|QuietUninstallString|\"$inst\\Uninstall.exe\" /S"
  )
  for c in "${checks[@]}"; do
    IFS='|' read -r k v expected <<<"$c"
    expect "$mode: $k ${v:-(default)}" "$(reg_value "$k" "$v")" "$expected"
  done
  reg_has "$other_root\\$uninstall_key" && fail "$mode: an Uninstall entry under $other_root too"

  start_link=$(unix_path "$(reg_value "$root\\$shell_folders" "$programs_name")\\Кальмира.lnk")
  desktop_link=$(unix_path "$(reg_value "$root\\$shell_folders" "$desktop_name")\\Кальмира.lnk")
  [ -f "$start_link" ] && pass "$mode: Start menu entry «Кальмира»" || fail "$mode: no $start_link"
  [ -f "$desktop_link" ] && pass "$mode: desktop shortcut «Кальмира»" || fail "$mode: no $desktop_link"

  if [ "$mode" = per-user ]; then
    run_the_program "$start_link" "$inst_u"
    compare_tools "$inst_u"
  else
    # Wine 8 looks associations up in HKLM only (it does not merge the
    # user's classes into HKEY_CLASSES_ROOT as Windows does), so the shell
    # is tried with the install for all users.
    open_from_the_shell
    # Another program took the works since: the uninstaller leaves them to it.
    foreign='"C:\windows\notepad.exe" "%1"'
    wine reg add "$classes\\Kalmira.Work\\shell\\open\\command" /ve /d "$foreign" /f >/dev/null 2>&1
  fi

  quiet=$(reg_value "$root\\$uninstall_key" QuietUninstallString)
  uninstaller=${quiet#\"}
  uninstaller=${uninstaller%%\"*}
  timeout 300 wine "$(unix_path "$uninstaller")" /S >/dev/null 2>&1
  # The uninstaller goes on from a copy in the temporary folder; dropping
  # its Uninstall entry is the last thing it does.
  uninstalled() { [ ! -e "$inst_u" ] && ! reg_has "$root\\$uninstall_key"; }
  poll 120 uninstalled && pass "$mode: the uninstaller removed $inst and its Uninstall entry" \
    || fail "$mode: left after uninstalling: $(cd "$inst_u" 2>/dev/null && find . | head -n 5 | paste -sd' ') $(reg_has "$root\\$uninstall_key" && echo "the Uninstall entry")"
  [ -e "$start_link" ] && fail "$mode: the Start menu entry is still there"
  [ -e "$desktop_link" ] && fail "$mode: the desktop shortcut is still there"
  if [ "$mode" = per-user ]; then
    reg_has "$classes\\Kalmira.Work" && fail "$mode: Kalmira.Work is still registered"
    expect "$mode: .раб no longer opens in Kalmira" "$(reg_value "$classes\\.раб")" ""
    [ -s "$work_file" ] && pass "$mode: the saved work stays in Документы\\Кальмира" || fail "$mode: no saved work in Документы\\Кальмира after uninstalling"
    [ -f "$user_data/kalmira.ini" ] && pass "$mode: the user's data folder stays" || fail "$mode: no %LOCALAPPDATA%\\kalmira\\kalmira.ini after uninstalling"
  else
    expect "$mode: a foreign Kalmira.Work command is kept" \
      "$(reg_value "$classes\\Kalmira.Work\\shell\\open\\command")" "$foreign"
    expect "$mode: .раб keeps pointing to it" "$(reg_value "$classes\\.раб")" Kalmira.Work
  fi
done

echo "installer_test: $passes passed, $failures failed"
[ $failures -eq 0 ]
