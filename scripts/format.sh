#!/usr/bin/env bash
# Formats the product code with .clang-format: every C++ source and header that git tracks under params/,
# processor/, editor/, plugin/, tools/, tests/ and benchmarks/. With --check it changes nothing and fails,
# listing the files that are not formatted. The layout depends on the formatter's version, so it is pinned.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
case "${1:-}" in
    "") ;;
    --check) check=true ;;
    *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

scripts/install-deps.sh
formatter=clang-format-14

mapfile -t files < <(git ls-files -- params processor editor plugin tools tests benchmarks | grep -E '\.(cpp|h)$')

if ! $check; then
    "$formatter" -i --style=file "${files[@]}"
    exit 0
fi

unformatted=()
for f in "${files[@]}"; do
    "$formatter" --style=file --dry-run -Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted (scripts/format.sh formats them):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
