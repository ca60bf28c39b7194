#!/usr/bin/env bash
# Prints the path of a Go toolchain new enough for xraycore/ (on PATH or in Go's usual install
# folders) and exits 0; exits 1 when there is none.
set -uo pipefail
minimum_minor=26
for go in "$(command -v go 2>/dev/null)" "${GOROOT:-/nonexistent}/bin/go" /usr/local/go/bin/go /usr/lib/go/bin/go \
    "$HOME/go/bin/go" "$HOME/sdk/go/bin/go"; do
    [ -x "$go" ] || continue
    version="$(GOTOOLCHAIN=local "$go" env GOVERSION 2>/dev/null)" # go1.26.8
    minor="$(printf '%s' "$version" | sed -n 's/^go1\.\([0-9]*\).*/\1/p')"
    if [ -n "$minor" ] && [ "$minor" -ge "$minimum_minor" ]; then
        printf '%s\n' "$go"
        exit 0
    fi
done
exit 1
