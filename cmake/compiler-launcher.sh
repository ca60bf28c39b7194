#!/bin/sh
# The compiler launcher of every C and C++ build here (the presets, the fuzz and the MinGW builds):
# runs the compile through ccache when it is installed (scripts/install-deps.sh installs it), else
# the compiler itself. ccache keeps its results in the user's cache folder (~/.cache/ccache); with
# the paths below this checkout rewritten as relative ones and the working folder left out of the
# key, a fresh clone elsewhere on the machine reuses what this one compiled. The sloppiness is what
# ccache needs to cache compiles that use a precompiled header.
root=$(cd "$(dirname "$0")/.." && pwd)
if command -v ccache >/dev/null 2>&1; then
    CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 \
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime exec ccache "$@"
fi
exec "$@"
