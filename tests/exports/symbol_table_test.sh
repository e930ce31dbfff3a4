#!/usr/bin/env bash
# The module's dynamic symbol table defines exactly its eight functions: no C++ symbol (such
# as a weak standard-library template copy) leaves the library.
# Usage: symbol_table_test.sh LIBRARY
set -euo pipefail
library="$1"
expected="CaptureControlInfo
CaptureInit
DeleteControlInfo
GetLastCAPError
ModuleUnloadOccuring
TrySetSubmenu
WriteControlHTML
WriteControlInfo"
actual="$(nm -D --defined-only "$library" | awk '{print $NF}' | sed 's/@.*//' | LC_ALL=C sort -u)"
if [ "$actual" != "$expected" ]; then
  echo "$library exports other symbols than its eight functions:" >&2
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  exit 1
fi
# Each of the eight is a function with default visibility.
functions="$(nm -D --defined-only "$library" | awk '$2 == "T" {print $NF}' | wc -l)"
[ "$functions" -eq 8 ] || { echo "expected 8 exported functions, found $functions" >&2; exit 1; }
echo "$library exports its eight functions only"
