#!/usr/bin/env bash
# The house checks pass on the tree and fail on a tree broken on purpose.
# Usage: house_checks_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
src="$1" scratch="$2"
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "house_checks_test: $*" >&2; exit 1; }

"$src/scripts/check_layers" "$src" >/dev/null || fail "the tree breaks the layers"

# A tiny tree: each case adds one include to a clean base and must be refused with its reason.
base() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree"/{engine/core,engine/ui,engine/tween,game/player,game/sites,render,app}
  echo '#include "engine/core/a.h"' >"$scratch/tree/engine/ui/b.h"
  echo '#include "engine/ui/b.h"' >"$scratch/tree/game/player/c.h"
  echo '#include "game/player/c.h"' >"$scratch/tree/app/main.cpp"
  touch "$scratch/tree/engine/core/a.h" "$scratch/tree/game/sites/d.h" "$scratch/tree/render/r.h"
}
refused() {  # FILE INCLUDE EXPECTED-MESSAGE
  base
  "$src/scripts/check_layers" "$scratch/tree" >/dev/null || fail "the clean fixture is refused"
  echo "#include \"$2\"" >>"$scratch/tree/$1"
  local out
  if out="$("$src/scripts/check_layers" "$scratch/tree" 2>&1)"; then fail "$1 including $2 passed"; fi
  [[ "$out" == *"$3"* ]] || fail "$1 including $2: expected '$3', got: $out"
}
refused engine/core/a.h game/player/c.h "a layer above it"
refused game/player/c.h render/r.h "a folder beside it"
refused engine/core/a.h engine/ui/b.h "modules include each other in a cycle"

# Formatting: a file of the tree passes, the same file with its indentation broken does not.
probe="$src/build/house_checks_probe.cpp"
trap 'rm -f "$probe"' EXIT
printf 'int Twice(int x) {\n  return 2 * x;\n}\n' >"$probe"
"$src/scripts/check_format" "$probe" >/dev/null || fail "a well formatted file is refused"
printf 'int Twice(int x) {\n      return 2 * x;\n}\n' >"$probe"
if "$src/scripts/check_format" "$probe" >/dev/null 2>&1; then fail "a misformatted file passed"; fi
echo "house_checks_test: ok"
