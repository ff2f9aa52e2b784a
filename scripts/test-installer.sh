#!/usr/bin/env bash
# Proves the Windows installer as a player meets it. The installer players
# download is the 32-bit one (build-win32/vantrel-setup.exe): its contents are
# listed with 7-Zip and must be the files of the zip. These machines run no
# 32-bit code, so the installer the same script makes of the 64-bit build
# (build-win64/vantrel-setup.exe) is run under Wine, once for all users and
# once for the current user alone: a silent install; the Add/Remove Programs
# entry (name, the release's version, publisher, icon, size); the
# Start-menu entry, whose target, started with its own options, plays the demo
# to the Linux build's picture and keeps the table in %APPDATA%\Vantrel, as
# the installed game does started elsewhere without options. A silent
# uninstall while the game runs fails with exit code 2 and keeps everything;
# the install for the current user replaces the one for all users; and a
# silent uninstall leaves no installed file, entry or shortcut behind and the
# player's table in place. Needs the Linux build (build/, scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
root=$PWD
[ -x build/bin/vantrel-compare-frames ] || scripts/build.sh
scripts/build-windows.sh i686
scripts/build-windows.sh x86_64

fail() { echo "test-installer: $*" >&2; exit 1; }

echo "== the 32-bit installer's contents"
# The files an installer puts in place, without its own plug-ins and the
# uninstaller it writes.
listed() {
  7z l -slt "$1" | sed -n 's/^Path = //p' | tail -n +2 | grep -Ev '^[$]PLUGINSDIR|^uninstall[.]exe$' | sort
}
listed build-win32/vantrel-setup.exe > build-win32/setup-files.txt
unzip -Z1 build-win32/vantrel-win32.zip | sed -n 's|^vantrel/\(.*[^/]\)$|\1|p' | sort > build-win32/zip-files.txt
diff build-win32/zip-files.txt build-win32/setup-files.txt || fail "the installer does not hold the zip's files"
echo "$(wc -l < build-win32/setup-files.txt) files, the zip's"
listed build-win64/vantrel-setup.exe | diff build-win32/setup-files.txt - || fail "the two installers hold different files"

work=$(mktemp -d /tmp/vantrel-installer-XXXXXX)
wine=/usr/lib/wine/wine64
export WINELOADER=$wine WINESERVER=/usr/lib/wine/wineserver64 WINEPREFIX=$work/prefix WINEDEBUG=-all HOME=$work/home
# No Mono or Gecko to fetch, and no menu entries made on the Linux side.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
xvfb=""
cleanup() {
  timeout 30 "$WINESERVER" -k 2> /dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX" "$HOME"
# One X server for the whole run: Wine's desktop process, started by the
# first program, keeps the display it was started on, and a game started
# after that display went away shows nothing and ends at once.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
"$WINESERVER" -p
timeout 300 "$wine" wineboot -i > /dev/null 2>&1
unix() { "$wine" winepath -u "$1" 2> /dev/null; }
windows() { "$wine" winepath -w "$1" 2> /dev/null; }
appdata=$(unix "$("$wine" cmd /c echo %APPDATA% 2> /dev/null | tr -d '\r')")

QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work build/bin/vantrel --hiscore "$work/linux.txt" --play demo/demo.vsim \
  --screenshot "$work/linux.png" > /dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win64/CMakeCache.txt)
# The version the installers' resources carry, as 7-Zip reads them: the
# release's; the game's own resource keeps the game's 1.0.0.0.
carries() {  # EXE VERSION
  7z -tPE e -so "$1" .rsrc/version.txt 2> /dev/null | iconv -f UTF-16 -t UTF-8 | grep -q "\"FileVersion\", *\"$2\"" ||
    fail "$1 does not carry version $2"
}
for exe in build-win64/bin/vantrel.exe build-win32/bin/vantrel.exe; do carries "$exe" 1.0.0.0; done
for exe in build-win64/vantrel-setup.exe build-win32/vantrel-setup.exe; do carries "$exe" "$version.0"; done

# Plays the demo with the game and its options, started in FOLDER, to the
# Linux build's picture. Wine now and then loses a program as it starts: a
# second run then tells.
playDemo() {  # FOLDER EXE [OPTION...]
  local folder=$1 run
  shift
  for run in first second; do
    rm -rf "$appdata/Vantrel" "$work/windows.png"
    (cd "$folder" && timeout 120 "$wine" "$@" --play "$(windows "$root/demo/demo.vsim")" \
      --screenshot "$(windows "$work/windows.png")" > "$work/game.log" 2>&1) || true
    build/bin/vantrel-compare-frames "$work/linux.png" "$work/windows.png" && return 0
    echo "the $run run under Wine did not play the demo to the Linux build's picture:"
    cat "$work/game.log"
  done
  return 1
}
mkdir -p "$work/elsewhere"

# Nothing of an install is left: no folder, shortcut or Add/Remove entry.
gone() {  # FOLDER LINK KEY
  for _ in $(seq 100); do [ -e "$1" ] || break; sleep 0.3; done
  [ ! -e "$1" ] || { find "$1"; fail "files left in the folder"; }
  [ ! -e "$2" ] || fail "the Start-menu entry is left"
  ! "$wine" reg query "$3" > /dev/null 2>&1 || fail "the Add/Remove Programs entry is left"
}

# For all users first; the install for the current user then replaces it
# (silently, without asking), and is uninstalled.
for mode in AllUsers CurrentUser; do
  echo "== installed for $mode"
  case $mode in
    AllUsers) hive=HKLM menu='%ProgramData%\Microsoft\Windows\Start Menu\Programs' ;;
    CurrentUser) hive=HKCU menu='%APPDATA%\Microsoft\Windows\Start Menu\Programs' ;;
  esac
  # As with the game below, a second try tells Wine's loss from the installer's.
  install() { timeout 120 "$wine" "$(windows build-win64/vantrel-setup.exe)" /S "/$mode"; }
  install || { echo "the first silent install under Wine failed (exit $?); once more"; install; } ||
    fail "the silent install failed (exit $?)"
  if [ $mode = CurrentUser ]; then
    gone "$folder" "$link" "$key"
    echo "the install for all users was replaced"
  fi
  key="$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vantrel"
  "$wine" reg query "$key" 2> /dev/null | tr -d '\r' > "$work/entry" || fail "no entry in Add/Remove Programs"
  value() { sed -n "s/^ *$1 *REG_[A-Z]* *//p" "$work/entry"; }
  folder=$(unix "$(value InstallLocation)")
  echo "folder: $(value InstallLocation)"
  [ -f "$folder/vantrel.exe" ] || fail "no vantrel.exe in the folder"
  [ "$(value DisplayName)" = Vantrel ] || fail "the entry's name is '$(value DisplayName)'"
  [ "$(value DisplayVersion)" = "$version" ] || fail "the entry's version is '$(value DisplayVersion)', not $version"
  [ "$(value Publisher)" = "The Vantrel developers" ] || fail "the entry's publisher is '$(value Publisher)'"
  [ -f "$(unix "$(value DisplayIcon | sed 's/,0$//')")" ] || fail "the entry's icon is not a file"
  [ $(($(value EstimatedSize))) -gt 100 ] || fail "the entry's size is '$(value EstimatedSize)'"
  echo "entry: Vantrel $version, The Vantrel developers, $(($(value EstimatedSize))) KB"

  link=$(unix "$("$wine" cmd /c echo "$menu\\Vantrel.lnk" 2> /dev/null | tr -d '\r"')")
  [ -f "$link" ] || fail "no Start-menu entry"
  lnkinfo "$link" | tr -d '\r' > "$work/link"
  target=$(sed -n 's/^\s*Local path\s*: //p' "$work/link")
  options=$(sed -n 's/^\s*Command line arguments\s*: //p' "$work/link")
  echo "Start menu: $target $options"
  [ "$(unix "$target")" -ef "$folder/vantrel.exe" ] || fail "the entry does not start the installed game"
  case " $options " in *" --user-hiscore "*) ;; *) fail "the entry does not keep the table in the player's folder" ;; esac

  # shellcheck disable=SC2086  # the entry's options are words
  playDemo "$work" "$target" $options || fail "the Start-menu entry's game did not play the demo"
  [ -f "$appdata/Vantrel/hiscore.txt" ] || fail "no table in %APPDATA%\\Vantrel"
  ! find "$folder" -iname 'hiscore*' | grep -q . || fail "a table in the program's folder"
  # Started from another folder without options, the installed game keeps the same table.
  playDemo "$work/elsewhere" "$folder/vantrel.exe" || fail "the installed game did not play the demo"
  [ -f "$appdata/Vantrel/hiscore.txt" ] || fail "the installed game started elsewhere keeps no table in %APPDATA%\\Vantrel"
  [ -z "$(ls -A "$work/elsewhere")" ] || fail "a table where the installed game was started"

  uninstall=$(value QuietUninstallString | sed 's/^"\([^"]*\)".*/\1/')
  if [ $mode = AllUsers ]; then
    echo "== uninstalled while the game runs"
    "$wine" "$folder/vantrel.exe" > "$work/running.log" 2>&1 &
    game=$!
    for _ in $(seq 200); do xwininfo -root -tree | grep -q '"Vantrel' && break; sleep 0.3; done
    xwininfo -root -tree | grep -q '"Vantrel' || { cat "$work/running.log"; fail "the installed game shows no window"; }
    # Run in place, the uninstaller's exit code is its own. It takes _?=
    # only unquoted: the folder's short name, without blanks.
    status=0
    short=$("$wine" winepath -s "$(windows "$folder")" 2> /dev/null | tr -d '\r')
    timeout 60 "$wine" "$uninstall" "/$mode" /S "_?=$short" || status=$?
    [ $status -eq 2 ] || fail "the silent uninstall with the game running ended with $status, not 2"
    for file in vantrel.exe uninstall.exe README.txt help/index.html; do
      [ -f "$folder/$file" ] || fail "the failed uninstall took $file"
    done
    [ -f "$link" ] || fail "the failed uninstall took the Start-menu entry"
    "$wine" reg query "$key" > /dev/null 2>&1 || fail "the failed uninstall took the Add/Remove Programs entry"
    echo "exit code 2; the game, its shortcut and its entry are kept"
    kill -KILL "$game"
    { wait "$game" || true; } 2> /dev/null
    continue
  fi
  # The uninstaller runs from a copy of itself, and what starts it returns at once.
  timeout 60 "$wine" "$uninstall" "/$mode" /S || fail "the silent uninstall failed"
  gone "$folder" "$link" "$key"
  [ -f "$appdata/Vantrel/hiscore.txt" ] || fail "the uninstall took the player's table"
  echo "uninstalled: nothing left but %APPDATA%\\Vantrel\\hiscore.txt"
done
echo "result: installs and plays for all users and for one, each replacing the other; uninstalls, never past a running game; the 32-bit installer holds the zip's files"
