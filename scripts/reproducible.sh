# Sourced by the scripts that pack downloads, so that two builds of one commit
# give the same bytes: every packed file carries the time SOURCE_DATE_EPOCH
# says (the last commit's when it is unset, exported for the tools that read
# it: dpkg, and the MinGW linker for a program's PE time stamp), plain
# permissions, and a zip lists its files in name order without the extra
# fields that hold owners and local times.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$(dirname "${BASH_SOURCE[0]}")" log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

# The files under FOLDER as a download holds them.
stampFiles() {  # FOLDER
  find "$1" -type d -exec chmod 755 {} +
  find "$1" -type f -exec chmod 644 {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# OUT.zip of FOLDER, named in it as given (relative to the working folder).
packZip() {  # OUT FOLDER
  stampFiles "$2"
  rm -f "$1"
  find "$2" -print | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$1"
}
