#!/bin/sh
# The Debian package as a user gets it: built with CPack, unpacked with dpkg-deb into a scratch
# folder, its desktop entries and metainfo valid, and notes started from there (offscreen) with
# a book, finding its help pages and helpers beside itself.
# Arguments: the build folder.
set -eu
build=$1
scratch=$(mktemp -d)
notes_pid=
cleanup() {
  [ -n "$notes_pid" ] && kill "$notes_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "package test: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/out/*.deb | head -n 1)
[ -f "$deb" ] || fail "no .deb was made"
dpkg-deb --info "$deb" | grep -q "Package: orvik-notes" || fail "not the orvik-notes package"
dpkg-deb --info "$deb" | grep -q "Depends:.*libqt6widgets6" || fail "the package does not depend on Qt"
root=$scratch/root
dpkg-deb -x "$deb" "$root"

prog=$root/usr/lib/orvik-notes
for f in notes orvik-notes-sync.so orvik-notes-print.so calendar notes-mdb-read English.lng help/Start.htm help/Search.htm help/Key.htm help/en/Start.htm; do
  [ -e "$prog/$f" ] || fail "missing /usr/lib/orvik-notes/$f"
done
for link in orvik-notes orvik-calendar; do
  [ -L "$root/usr/bin/$link" ] || fail "/usr/bin/$link is not a link"
done
[ "$(readlink -f "$root/usr/bin/orvik-notes")" = "$(readlink -f "$prog/notes")" ] || fail "orvik-notes leads elsewhere"
for size in 16 22 24 32 48 64 128 256; do
  for icon in apps/orvik-notes apps/orvik-calendar mimetypes/application-x-orvik-notes; do
    [ -s "$root/usr/share/icons/hicolor/${size}x$size/$icon.png" ] || fail "missing icon ${size}x$size/$icon"
  done
done
grep -q 'glob pattern="\*.kp3"' "$root/usr/share/mime/packages/orvik-notes.xml" || fail "no MIME type for *.kp3"
desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop entries are not valid"
grep -q "MimeType=application/x-orvik-notes;" "$root/usr/share/applications/org.orvik.notes.desktop" ||
  fail "the desktop entry does not open *.kp3 files"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.orvik.notes.metainfo.xml" || fail "metainfo is not valid"

# Sync and printing are modules notes loads from its own folder: the installed notes finds and
# loads both (stripped as packed), and the package depends on what they need.
for dep in libqt6network6 libqt6printsupport6 libqt6keychain1; do
  dpkg-deb --info "$deb" | grep -q "Depends:.*$dep" || fail "the package does not depend on $dep"
done
mkdir -p "$scratch/check"
HOME=$scratch/check TMPDIR=$scratch/check XDG_CONFIG_HOME=$scratch/check QT_QPA_PLATFORM=offscreen \
  ORVIK_NO_DESKTOP=1 ORVIK_CHECK_MODULES=1 "$root/usr/bin/orvik-notes" >"$scratch/check.log" 2>&1 ||
  { cat "$scratch/check.log" >&2; fail "the installed notes cannot load its modules"; }
grep -q "^loaded: .*/usr/lib/orvik-notes/orvik-notes-sync.so$" "$scratch/check.log" || fail "the sync module was not loaded"
grep -q "^loaded: .*/usr/lib/orvik-notes/orvik-notes-print.so$" "$scratch/check.log" || fail "the print module was not loaded"

# notes from the unpacked folder, with a book, on the offscreen platform: it opens the book
# (its working copy appears) and keeps running.
mkdir -p "$scratch/tmp" "$scratch/config" "$scratch/home"
"$build/bin/notes-sample" "$scratch/Book.Kp3" >/dev/null || fail "no sample book"
HOME=$scratch/home TMPDIR=$scratch/tmp XDG_CONFIG_HOME=$scratch/config QT_QPA_PLATFORM=offscreen \
  ORVIK_NO_DESKTOP=1 "$root/usr/bin/orvik-notes" "$scratch/Book.Kp3" >"$scratch/notes.log" 2>&1 &
notes_pid=$!
opened=
for _ in $(seq 1 50); do
  if ls "$scratch"/tmp/orvik-notes-*/~qod*.tmp >/dev/null 2>&1; then opened=1; break; fi
  kill -0 "$notes_pid" 2>/dev/null || break
  sleep 0.2
done
[ -n "$opened" ] || { cat "$scratch/notes.log" >&2; fail "notes did not open the book"; }
sleep 1
kill -0 "$notes_pid" 2>/dev/null || { cat "$scratch/notes.log" >&2; fail "notes ended by itself"; }
# The engine's cipher library, which notes loads with the first book, is there now.
grep -q "/libcrypto\.so" "/proc/$notes_pid/maps" || fail "notes opened the book without loading libcrypto"
kill "$notes_pid"
wait "$notes_pid" 2>/dev/null || true
notes_pid=
echo "package test: $(basename "$deb") installs and runs"
