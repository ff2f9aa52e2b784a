#!/usr/bin/env bash
# Keeps the design and its guides honest: no folder of src/ includes one above
# it, and every path and code name that HACKING.md and docs/behaviour.md cite
# exists in the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
problems=0
problem() {
  echo "$1" >&2
  problems=$((problems + 1))
}

# The layers, lowest first: a folder includes only its own and those before it.
# The front ends and vantrel-sim stand on all of them, never on one another.
layers=(base files scores world physics core render run window midend)
rank() {
  local i
  for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && echo "$i" && return; done
  echo -1
}
while IFS=: read -r file _ included; do
  from=${file#src/}
  from=${from%%/*}
  to=${included#*\"}
  to=${to%%/*}
  if [ "$from" = platform ] || [ "$from" = sim ]; then
    own=${file#src/}
    own=${own%/*}
    [ "$to" != platform ] || [[ "${included#*\"}" == "$own/"* ]] ||
      problem "$file includes another front end: $included"
    continue
  fi
  from_rank=$(rank "$from")
  to_rank=$(rank "$to")
  if [ "$from_rank" -lt 0 ]; then
    problem "$file: src/$from is not in the layers of scripts/check-design.sh"
  elif [ "$to_rank" -lt 0 ] || [ "$to_rank" -gt "$from_rank" ]; then
    problem "$file includes a folder above its own: $included"
  fi
done < <(git grep -n '^#include "[a-z_]*/' -- 'src/*.h' 'src/*.cpp')

# Every path and name a guide cites, in backquotes.
guides=(HACKING.md docs/behaviour.md)
code=(src tests tools bench fuzz cmake scripts resources CMakeLists.txt)
known_file() { git ls-files "${code[@]}" | grep "/$1\$" >/dev/null; }
known_name() { git grep -qw -e "$1" -- "${code[@]}"; }
while IFS=: read -r guide token; do
  token=${token#\`}
  token=${token%\`}
  case $token in
    src/* | tests/* | scripts/* | tools/* | bench/* | fuzz/* | demo/* | docs/* | resources/* | cmake/* | debian/*)
      # a folder, a file, a pattern of files, or a module (its .h and .cpp)
      { git ls-files "${token%/}" "$token.*" | grep . >/dev/null; } || problem "$guide cites $token, which does not exist"
      ;;
    *.h | *.cpp | *.js | *.rc | *.nsi | *.cmake)
      known_file "$token" || problem "$guide cites $token, which no file of the tree is"
      ;;
    *::* | *[a-z][A-Z]* | [a-z]*_[a-z]*)
      name=${token%%(*}
      for part in ${name//::/ }; do
        known_name "$part" || known_file "$part.h" || known_file "$part.cpp" ||
          problem "$guide cites $token, which the code does not name"
      done
      ;;
  esac
done < <(grep -o '`[^` ]*`' "${guides[@]}" | sort -u)

if [ "$problems" -gt 0 ]; then
  echo "result: $problems places where the design or a guide has drifted" >&2
  exit 1
fi
echo "result: the layers hold, and the guides cite only what exists"
