#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs it the way a student's
# account would: the shipped data set is only read, each user gets a copy.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
share=$prefix/share/kalmira
for f in bin/kalmira bin/kalmira-tool share/kalmira/kalmira.ini "share/kalmira/Варианты/Вариант 05.var" \
         "share/kalmira/Таблицы/Фишера.tbl" "share/kalmira/Справка/индекс.htm" \
         share/applications/org.kalmira.Kalmira.desktop share/metainfo/org.kalmira.Kalmira.metainfo.xml \
         share/icons/hicolor/scalable/apps/kalmira.svg share/icons/hicolor/48x48/apps/kalmira.png \
         share/man/man1/kalmira-tool.1; do
  [ -f "$prefix/$f" ] && pass "installed $f" || fail "not installed: $f"
done
[ -d "$share/Сохранения" ] && pass "installed Сохранения/" || fail "no Сохранения/ in the data set"
[ -e "$prefix/bin/kalmira.ini" ] && fail "a settings file beside the installed executable"

snapshot() { (cd "$prefix" && find . -print0 | sort -z | xargs -0 stat -c '%n %s %Y' 2>/dev/null); }
before=$(snapshot)

home=$work/home
mkdir -p "$home"
run_program() {
  env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen timeout 4 "$prefix/bin/kalmira" >/dev/null 2>&1
  local rc=$?
  # The welcome window waits for the student; the timeout ends it.
  [ $rc -eq 124 ] || fail "the installed program ended by itself with exit code $rc"
}
run_program
user=$home/.local/share/kalmira
[ -f "$user/kalmira.ini" ] && pass "first start seeds the user's settings" || fail "no $user/kalmira.ini"
[ -f "$user/Варианты/Вариант 05.var" ] && pass "first start seeds the variants" || fail "no variants in $user"
[ -d "$user/Сохранения" ] && pass "first start makes Сохранения" || fail "no $user/Сохранения"
[ -f "$user/Сообщения/Temp.htm" ] && fail "Temp.htm was seeded"
[ "$(snapshot)" = "$before" ] && pass "nothing written under the prefix" || fail "the prefix changed"

# A teacher's edit stays and a deleted variant stays deleted; a file the
# package adds later is copied in.
cp "$user/Варианты/Вариант 02.var" "$user/Варианты/Вариант 01.var"
edited=$(md5sum < "$user/Варианты/Вариант 01.var")
rm "$user/Варианты/Вариант 03.var"
cp "$share/Варианты/Вариант 04.var" "$share/Варианты/Вариант 99.var"
run_program
[ "$(md5sum < "$user/Варианты/Вариант 01.var")" = "$edited" ] && pass "an edited variant is kept" || fail "the edited variant was replaced"
[ -e "$user/Варианты/Вариант 03.var" ] && fail "a deleted variant came back" || pass "a deleted variant stays deleted"
[ -f "$user/Варианты/Вариант 99.var" ] && pass "a newly shipped variant is added" || fail "the newly shipped variant was not added"
rm "$share/Варианты/Вариант 99.var"

# The tool from the prefix needs no --data.
out=$work/ответ.раб
if env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/kalmira-tool" solve "Вариант 05" --out "$out" >/dev/null 2>&1 && [ -s "$out" ]; then
  pass "installed kalmira-tool solves without --data"
else
  fail "installed kalmira-tool solve without --data"
fi
env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/kalmira-tool" check "$out" >/dev/null 2>&1 \
  && pass "installed kalmira-tool checks its own answer" || fail "installed kalmira-tool check"
pages=$work/pages
if env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/kalmira-tool" solve "Вариант 05" --out "$work/pp.раб" --pages "$pages" >/dev/null 2>&1 \
   && [ -s "$pages/Temp6.png" ]; then
  pass "installed kalmira-tool draws the pages' charts"
else
  fail "installed kalmira-tool solve --pages"
fi
"$prefix/bin/kalmira-tool" --version | grep -Eq '^kalmira-tool [0-9]+\.[0-9]+' && pass "kalmira-tool --version" || fail "kalmira-tool --version"
env -u DISPLAY "$prefix/bin/kalmira" --version | grep -Eq '^kalmira [0-9]+\.[0-9]+' && pass "kalmira --version" || fail "kalmira --version"
"$prefix/bin/kalmira-tool" --help 2>&1 | grep -q -- "--version" && pass "--help lists --version" || fail "--help does not list --version"

# Clear Russian errors naming the directory: no data set, home not writable.
lone=$work/lone
mkdir -p "$lone"
cp "$prefix/bin/kalmira-tool" "$lone/"
msg=$(env -u XDG_DATA_HOME HOME="$work/empty-home" "$lone/kalmira-tool" solve "Вариант 05" --out "$work/x.раб" 2>&1)
rc=$?
{ [ $rc -eq 2 ] && echo "$msg" | grep -q "Не найдены данные программы" && echo "$msg" | grep -qF "$lone"; } \
  && pass "no data set: a Russian error naming the directory" || fail "no data set: rc=$rc «$msg»"
msg=$("$lone/kalmira-tool" report "$out" --out "$work/r.pdf" 2>&1)
rc=$?
{ [ $rc -eq 2 ] && echo "$msg" | grep -q "Не найдены данные программы" && [ ! -e "$work/r.pdf" ]; } \
  && pass "a tool copied alone makes no report and says why" || fail "report without a data set: rc=$rc «$msg»"
msg=$(XDG_DATA_HOME=/dev/null/нет HOME="$home" "$prefix/bin/kalmira-tool" solve "Вариант 05" --out "$work/x.раб" 2>&1)
rc=$?
{ [ $rc -eq 2 ] && echo "$msg" | grep -q "Не удалось создать каталог" && echo "$msg" | grep -qF "/dev/null/нет"; } \
  && pass "unwritable data home: a Russian error naming the directory" || fail "unwritable home: rc=$rc «$msg»"

# The portable layout: a settings file beside the executable wins.
portable_home=$work/portable-home
mkdir -p "$portable_home"
env -u XDG_DATA_HOME HOME="$portable_home" "$build/bin/kalmira-tool" solve "Вариант 05" --out "$work/p.раб" >/dev/null 2>&1 \
  && [ ! -e "$portable_home/.local" ] && pass "the build tree runs portable" || fail "the build tree did not run portable"

# Desktop integration files pass the validators when they are installed.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.kalmira.Kalmira.desktop" | grep -q "error" \
    && fail "desktop-file-validate" || pass "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.kalmira.Kalmira.metainfo.xml" >/dev/null 2>&1 \
    && pass "appstreamcli validate" || fail "appstreamcli validate"
fi

echo "install: $failures failed"
[ $failures -eq 0 ]
