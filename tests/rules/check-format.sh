#!/usr/bin/env bash
# check-format.sh SOURCE_DIR: fails, naming each place, when a tracked C++ file is not formatted
# the way the repository's .clang-format says. `clang-format -i FILE` mends one.
set -euo pipefail
root=${1:?usage: check-format.sh SOURCE_DIR}
cd "$root"
if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: no tracked files to check" >&2
  exit 77
fi
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ ${#files[@]} -eq 0 ]; then
  echo "no tracked C++ files found" >&2
  exit 1
fi
clang-format --dry-run --Werror "${files[@]}"
echo "${#files[@]} files follow .clang-format"
