#!/usr/bin/env bash
# Checks that our C++ follows .clang-format and our QML qmlformat's form, that no Latin-1 literal holds
# non-ASCII text, that no QML Text shows a bound value as rich text, and that no include in app/ runs up
# a floor. Given a built tree, it also runs qmllint over every QML file (.qmllint.ini holds its levels)
# and clang-tidy over the C++ changed since the last whole clean run (scripts/tidy.sh).
#   scripts/lint.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-}"
qt_bins="$(qtpaths6 --query QT_HOST_BINS 2>/dev/null || echo /usr/lib/qt6/bin)"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ ${#files[@]} -gt 0 ]; then
    clang-format --dry-run --Werror "${files[@]}"
fi
# QLatin1String("…") with Chinese text garbles it silently; such literals must be QStringLiteral.
if git grep -nP 'QLatin1String\("[^"]*[^\x00-\x7F]' -- '*.cpp' '*.h'; then
    echo "lint: non-ASCII text in QLatin1String (use QStringLiteral)" >&2
    exit 1
fi
# Preference keys are named once, in app/core/preferencekeys.h: the application reads and writes the
# store only through those keys, never by a name spelled at the call.
if git grep -nE '[Pp]ref(erence)?s(\(\))?(\.|->)(get|set)(Bool|Int|Text|TextList)\(' -- app host ':!app/core/preferences.*'; then
    echo "lint: a preference read or written by name (use the keys of app/core/preferencekeys.h)" >&2
    exit 1
fi
# A QML Text or Label showing a bound value (a model or controller value, a property passed on) must set
# its textFormat: Qt's automatic rich text would turn a tag in outside data into markup.
mapfile -t qml < <(git ls-files '*.qml')
if [ ${#qml[@]} -gt 0 ] && ! awk -f scripts/qmltextformat.awk "${qml[@]}"; then
    echo "lint: bound Text without textFormat (set textFormat: Text.PlainText)" >&2
    exit 1
fi
# QML in qmlformat's form (qmlformat -i <file> puts it there).
unformatted=()
for file in "${qml[@]}"; do
    "$qt_bins/qmlformat" "$file" | cmp -s - "$file" || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    printf 'lint: not in qmlformat form (qmlformat -i): %s\n' "${unformatted[@]}" >&2
    exit 1
fi
# No include runs from a lower floor of app/ up to a higher one (the floors are listed in the script).
bash scripts/floors.sh

if [ -n "$build" ]; then
    # qmllint with the import paths of the build (our modules' generated type information).
    cmake --build "$build" --target all_qmllint
    "$qt_bins/qmllint" -I "$build/qml" tests/automation/AutomationFixture.qml
    # clang-tidy over the C++ changed since its last whole clean run (.ci/tidy-base).
    bash scripts/tidy.sh "$build"
fi
