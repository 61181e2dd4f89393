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
         share/man/man1/kalmira-tool.1.gz share/man/man1/kalmira.1.gz \
         share/doc/kalmira/copyright share/doc/kalmira/changelog.gz; do
  [ -f "$prefix/$f" ] && pass "installed $f" || fail "not installed: $f"
done
[ -d "$share/Сохранения" ] && pass "installed Сохранения/" || fail "no Сохранения/ in the data set"
[ -e "$prefix/bin/kalmira.ini" ] && fail "a settings file beside the installed executable"

# Manual pages and the changelog go in gzip-compressed, each the text kept in
# dist/, and made reproducibly: no file name and no time in the gzip header.
gz_same() { # INSTALLED.gz SOURCE
  local header
  header=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
  if ! gzip -t "$1" 2>/dev/null; then
    fail "$1 is not gzip-compressed"
  elif ! gzip -dc "$1" | cmp -s - "$2"; then
    fail "$1 does not hold $2"
  elif [ "${header:0:6}" != 1f8b08 ] || [ $((0x${header:6:2} & 0x08)) -ne 0 ] || [ "${header:8:8}" != 00000000 ]; then
    fail "$1 carries a file name or a time (header $header)"
  else
    pass "$(basename "$1") compressed reproducibly from $(basename "$2")"
  fi
}
gz_same "$prefix/share/man/man1/kalmira.1.gz" "$src/dist/kalmira.1"
gz_same "$prefix/share/man/man1/kalmira-tool.1.gz" "$src/dist/kalmira-tool.1"
gz_same "$prefix/share/doc/kalmira/changelog.gz" "$src/dist/changelog"
plain=$(find "$prefix/share/man" "$prefix/share/doc" -type f ! -name '*.gz' ! -path '*/doc/kalmira/copyright')
[ -z "$plain" ] && pass "no uncompressed manual page or changelog" || fail "uncompressed: $plain"

# The changelog's first entry is the version being installed, and dpkg reads it.
version=$("$prefix/bin/kalmira-tool" --version | awk '{print $2}')
first=$(gzip -dc "$prefix/share/doc/kalmira/changelog.gz" | head -n 1)
case "$first" in
  "kalmira ($version) "*) pass "the changelog starts with $version" ;;
  *) fail "the changelog's first entry «$first» is not version «$version»" ;;
esac
if command -v dpkg-parsechangelog >/dev/null; then
  parsed=$(gzip -dc "$prefix/share/doc/kalmira/changelog.gz" > "$work/changelog" \
           && dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1)
  [ "$parsed" = "$version" ] && pass "dpkg-parsechangelog reads the changelog" || fail "dpkg-parsechangelog: «$parsed»"
fi

# The copyright file is machine-readable (DEP-5) and names the same licence as
# the metainfo and LICENSE: the GPL, version 3 or later.
copyright=$prefix/share/doc/kalmira/copyright
metainfo=$prefix/share/metainfo/org.kalmira.Kalmira.metainfo.xml
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  && pass "copyright: DEP-5 format line" || fail "copyright: no DEP-5 format line"
awk '/^Files: \*$/ {f = 1; next} f && /^License:/ {print; exit}' "$copyright" | grep -qx 'License: GPL-3+' \
  && pass "copyright: the program is GPL-3+" || fail "copyright: the program's licence is not GPL-3+"
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" && ! grep -q 'TERMS AND CONDITIONS' "$copyright" \
  && pass "copyright: points to the system's GPL text" || fail "copyright: no pointer to common-licenses/GPL-3, or the full text"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" \
  && pass "metainfo: project_license GPL-3.0-or-later" || fail "metainfo: no project_license GPL-3.0-or-later"
{ head -n 2 "$src/LICENSE" | grep -q 'GNU GENERAL PUBLIC LICENSE' && head -n 2 "$src/LICENSE" | grep -q 'Version 3,'; } \
  && pass "LICENSE is the GPL version 3" || fail "LICENSE is not the GPL version 3"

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
help=$("$prefix/bin/kalmira-tool" --help 2>&1)
[[ $help == *"--version"* ]] && pass "--help lists --version" || fail "--help does not list --version"

# Clear Russian errors naming the directory: no data set, home not writable.
lone=$work/lone
mkdir -p "$lone"
cp "$prefix/bin/kalmira-tool" "$lone/"
msg=$(env -u XDG_DATA_HOME HOME="$work/empty-home" "$lone/kalmira-tool" solve "Вариант 05" --out "$work/x.раб" 2>&1)
rc=$?
{ [ $rc -eq 2 ] && [[ $msg == *"Не найдены данные программы"* ]] && [[ $msg == *"$lone"* ]]; } \
  && pass "no data set: a Russian error naming the directory" || fail "no data set: rc=$rc «$msg»"
msg=$("$lone/kalmira-tool" report "$out" --out "$work/r.pdf" 2>&1)
rc=$?
{ [ $rc -eq 2 ] && [[ $msg == *"Не найдены данные программы"* ]] && [ ! -e "$work/r.pdf" ]; } \
  && pass "a tool copied alone makes no report and says why" || fail "report without a data set: rc=$rc «$msg»"
msg=$(XDG_DATA_HOME=/dev/null/нет HOME="$home" "$prefix/bin/kalmira-tool" solve "Вариант 05" --out "$work/x.раб" 2>&1)
rc=$?
{ [ $rc -eq 2 ] && [[ $msg == *"Не удалось создать каталог"* ]] && [[ $msg == *"/dev/null/нет"* ]]; } \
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

# ./scripts/package takes the maintainer from --maintainer or KAL_MAINTAINER
# and refuses, before building anything, one that would break the control
# file or lead nowhere. Run from a copy whose setup step only says it was
# reached, so an accepted value builds nothing here.
fake=$work/fake-src
mkdir -p "$fake/scripts"
cp "$src/scripts/package" "$fake/scripts/"
printf '#!/bin/sh\necho SETUP-REACHED\nexit 3\n' > "$fake/scripts/setup"
chmod +x "$fake/scripts/setup" "$fake/scripts/package"
package_says() { # EXPECTED(accepted|refused) [ENV=VALUE] ARGS...
  local expected=$1 out rc
  shift
  out=$(env -u KAL_MAINTAINER "$@" 2>&1 </dev/null)
  rc=$?
  case "$expected" in
    accepted) [ $rc -eq 3 ] && [[ $out == *SETUP-REACHED* ]] ;;
    refused) [ $rc -eq 2 ] && [[ $out != *SETUP-REACHED* ]] && [[ $out == *сопровождающ* || $out == *Сопровождающ* ]] ;;
  esac || fail "package maintainer $expected: $* → rc=$rc «$out»"
}
pkg=$fake/scripts/package
before_package=$failures
package_says accepted "$pkg"
package_says accepted "$pkg" --maintainer "Иван Петров <ivan.petrov@univ.ru>"
package_says accepted "$pkg" --maintainer="Кафедра САПР ТП <sapr@mail.univ.ru>"
package_says accepted KAL_MAINTAINER="Dist Team <pkg@dist.org>" "$pkg"
package_says accepted KAL_MAINTAINER="Kalmira <kalmira@localhost>" "$pkg" --maintainer "Dist Team <pkg@dist.org>"
package_says refused KAL_MAINTAINER="Kalmira <kalmira@localhost>" "$pkg"
for bad in "Kalmira <kalmira@localhost>" "X <x@host.invalid>" "X <x@example.org>" "X <x@box>" \
           "x@dist.org" "<x@dist.org>" "X <x@dist.org>, Y <y@dist.org>" $'X <x@dist.org>\nDepends: evil' \
           "X <x@dist..org>" "X <x @dist.org>" "X <x@dist.org> " "" ; do
  package_says refused "$pkg" --maintainer "$bad"
done
package_says refused "$pkg" --maintainer
help=$("$pkg" --help 2>&1)
{ [[ $help == *KAL_MAINTAINER* ]] && [[ $help == *--maintainer* ]] && [[ $help == *"kalmira@kalmira.org"* ]]; } \
  && pass "package --help names --maintainer, KAL_MAINTAINER and the default" || fail "package --help: «$help»"
[ $failures -eq "$before_package" ] && pass "package: maintainer values accepted and refused as they should be"

echo "install: $failures failed"
[ $failures -eq 0 ]
