#!/usr/bin/env bash
# Runs the 32-bit Windows programs players download, vantrel.exe as
# vantrel-win32.zip holds it and vantrel-sim.exe, where the kernel runs no
# 32-bit code: Wine's 32-bit loader under user-mode emulation (Debian's
# qemu-user-static), through a binfmt_misc handler for i386 programs that this
# script registers under a name of its own and removes however it ends. A
# handler for i386 that is already there is used and left alone. Emulation is
# slow, so it proves the most in a few minutes: vantrel-sim.exe plays the demo
# to the expected output byte for byte, and vantrel.exe plays it in its window
# to the Linux build's last picture. Needs root (sudo otherwise) for the
# handler, and the Linux build (build/, made by scripts/build.sh when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
[ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=LC_ALL "$PWD/scripts/test-i686.sh" "$@"
root=$PWD
[ -x build/bin/vantrel-compare-frames ] || scripts/build.sh
scripts/build-windows.sh i686  # and installs the emulator with the Windows set

fail() { echo "test-i686: $*" >&2; exit 1; }

work=$(mktemp -d /tmp/vantrel-i686-XXXXXX)
binfmt=/proc/sys/fs/binfmt_misc
handler=vantrel-i386
mounted="" registered="" xvfb=""
cleanup() {
  timeout 30 /usr/lib/wine/wineserver64 -k 2> /dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2> /dev/null || true
  [ -z "$registered" ] || echo -1 > "$binfmt/$handler"
  [ -z "$mounted" ] || umount "$binfmt"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

echo "== a binfmt_misc handler for i386 programs"
if [ ! -e "$binfmt/register" ]; then
  mount -t binfmt_misc binfmt_misc "$binfmt"
  mounted=yes
fi
# An i386 executable or shared object, as qemu's own table describes it.
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
existing=$(grep -lx "magic $(printf '%b' "$magic" | od -An -tx1 | tr -d ' \n')" "$binfmt"/* 2> /dev/null | head -1 || true)
if [ -n "$existing" ] && grep -qx enabled "$existing"; then
  echo "using $(basename "$existing"): $(sed -n 's/^interpreter //p' "$existing")"
else
  # F: the emulator is opened now, so the handler serves in any root.
  echo ":$handler:M::$magic:$mask:/usr/bin/qemu-i386-static:F" > "$binfmt/register"
  registered=yes
  echo "registered $handler: /usr/bin/qemu-i386-static"
fi
# Without room kept below 0xf7000000, Wine's loader cannot map the shared
# user data under the emulator.
export QEMU_RESERVED_VA=0xf7000000

mkdir -p "$work/zip" "$work/home"
unzip -q build-win32/vantrel-win32.zip -d "$work/zip"
exe=$work/zip/vantrel/vantrel.exe
export HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The prefix is made natively; only the 32-bit programs run emulated.
export WINESERVER=/usr/lib/wine/wineserver64
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
mkdir -p "$WINEPREFIX"
"$WINESERVER" -p
# Most of it: the prefix's 32-bit half is set up under the emulator too.
start=$SECONDS
timeout 1200 /usr/lib/wine/wine64 wineboot -i > /dev/null 2>&1
echo "Wine prefix made in $((SECONDS - start))s"
wine=/usr/lib/wine/wine
windows() { /usr/lib/wine/wine64 winepath -w "$1" 2> /dev/null; }
demo=$(windows "$root/demo/demo.vsim")

echo "== vantrel-sim.exe plays the demo"
mkdir -p "$work/sim"
start=$SECONDS
(cd "$work/sim" && timeout 600 "$wine" "$root/build-win32/bin/vantrel-sim.exe" "$demo" > "$work/demo.out") ||
  fail "vantrel-sim.exe did not play the demo (exit $?)"
cmp "$work/demo.out" tests/expected/demo.out || fail "vantrel-sim.exe's demo differs from tests/expected/demo.out"
echo "same as tests/expected/demo.out, $(wc -l < "$work/demo.out") state lines, in $((SECONDS - start))s"

echo "== vantrel.exe from the zip plays the demo in its window"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work build/bin/vantrel --hiscore "$work/linux.txt" --play demo/demo.vsim \
  --screenshot "$work/linux.png" > /dev/null
mkdir -p "$work/game"
start=$SECONDS
(cd "$work/game" && timeout 600 "$wine" "$exe" --play "$demo" --screenshot "$(windows "$work/windows.png")") ||
  fail "vantrel.exe did not play the demo (exit $?)"
build/bin/vantrel-compare-frames "$work/linux.png" "$work/windows.png" ||
  fail "vantrel.exe's last picture is not the Linux build's"
[ -f "$work/game/hiscore.txt" ] || fail "the zip's game kept no table in the folder it was started in"
echo "the Linux build's picture, in $((SECONDS - start))s; the table in the folder it was started in"
echo "result: the shipped 32-bit programs run under emulation: the demo byte for byte, its last frame the Linux one"
