#!/usr/bin/env bash
# Checks that our C++ follows .clang-format and that no Latin-1 literal holds non-ASCII text.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ ${#files[@]} -gt 0 ]; then
    clang-format --dry-run --Werror "${files[@]}"
fi
# QLatin1String("…") with Chinese text garbles it silently; such literals must be QStringLiteral.
if git grep -nP 'QLatin1String\("[^"]*[^\x00-\x7F]' -- '*.cpp' '*.h'; then
    echo "lint: non-ASCII text in QLatin1String (use QStringLiteral)" >&2
    exit 1
fi
