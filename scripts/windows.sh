#!/usr/bin/env bash
# Cross-builds the Windows VST3 bundle and a Windows dravik-host.exe with MinGW-w64 into build-windows/, against
# static zlib, libpng and libjpeg-turbo built from Debian's source packages. With --test: checks the Windows build
# under Wine (a throwaway prefix, xvfb) against the Linux build in build/. (--checks: the checks alone, on the
# X display given, with both builds already made.)
set -euo pipefail
cd "$(dirname "$0")/.."

root="$PWD"
build="$root/build-windows"
deps="$build/deps"
prefix="$deps/prefix"
app="$build/app"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive

install_packages()
{
    local packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64 xvfb xauth dpkg-dev
                    cmake ninja-build ccache juce-modules-source fonts-inter googletest python3 python3-pil)
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        $sudo apt-get update -qq
        $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# Runs a command with its output appended to a log, which is shown when the command fails.
logged()
{
    local log="$1"
    shift
    "$@" >> "$log" 2>&1 || { tail -n 40 "$log"; echo "failed: $* (log: $log)" >&2; exit 1; }
}

# A deb-src entry for bookworm main, taken from the machine's own Debian entry (its mirror and keyring).
add_source_entry()
{
    local list=/etc/apt/sources.list.d/dravik-deb-src.sources
    [ -f "$list" ] && return 0
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         $0 ~ /(^|\n)Suites:[^\n]*bookworm([ \n]|$)/ && ! found {
             found = 1
             sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src")
             sub(/\nSuites:[^\n]*/, "\nSuites: bookworm")
             sub(/\nComponents:[^\n]*/, "\nComponents: main")
             sub(/^\n/, "")
             print }' /etc/apt/sources.list.d/debian.sources | $sudo tee "$list.new" > /dev/null
    grep -q '^Types: deb-src' "$list.new" || { echo "no bookworm entry in debian.sources" >&2; exit 1; }
    $sudo mv "$list.new" "$list"
    $sudo apt-get update -qq
}

toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs="${DRAVIK_JOBS:-$(nproc)}"

source_version()
{
    apt-cache showsrc --only-source "$1" | awk '/^Version:/ { print $2 }' | sort -V | tail -n 1
}

# Static zlib, libpng and libjpeg-turbo for MinGW in $prefix, rebuilt only when a source version, the compiler or
# this recipe changes.
build_libraries()
{
    local key
    key="zlib $(source_version zlib) libpng $(source_version libpng1.6) jpeg $(source_version libjpeg-turbo)"
    key="$key $(x86_64-w64-mingw32-gcc-posix -dumpfullversion) $(declare -f build_libraries | sha1sum | cut -c1-12)"
    if [ -f "$prefix/.key" ] && [ "$(cat "$prefix/.key")" = "$key" ]; then
        return 0
    fi

    echo "== building static zlib, libpng and libjpeg-turbo for MinGW"
    rm -rf "$deps"
    mkdir -p "$deps/src" "$prefix/include" "$prefix/lib"
    (cd "$deps/src" && logged ../source.log apt-get source -qq zlib libpng1.6 libjpeg-turbo)

    local common=(-G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
                  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix")

    # Debian's zlib source has no win32/zlib1.rc, which only the DLL needs: the static library alone.
    logged "$deps/zlib.log" cmake -S "$deps"/src/zlib-*/ -B "$deps/zlib" "${common[@]}"
    logged "$deps/zlib.log" cmake --build "$deps/zlib" --target zlibstatic -j "$jobs"
    cp "$deps/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
    cp "$deps"/src/zlib-*/zlib.h "$deps/zlib/zconf.h" "$prefix/include/"

    logged "$deps/png.log" cmake -S "$deps"/src/libpng1.6-*/ -B "$deps/png" "${common[@]}" -DPNG_SHARED=OFF \
           -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" \
           -DZLIB_INCLUDE_DIR="$prefix/include"
    logged "$deps/png.log" cmake --build "$deps/png" --target install -j "$jobs"

    logged "$deps/jpeg.log" cmake -S "$deps"/src/libjpeg-turbo-*/ -B "$deps/jpeg" "${common[@]}" \
           -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
    logged "$deps/jpeg.log" cmake --build "$deps/jpeg" --target install -j "$jobs"
    # JUCE's JPEG loader reads the library's internals too. It includes jpeglib.h inside a namespace of its own
    # after <windows.h>, whose rpcndr.h makes the Windows jconfig.h skip its boolean typedef: keep it always.
    cp "$deps"/src/libjpeg-turbo-*/jpegint.h "$prefix/include/"
    sed -i '/^#ifndef __RPCNDR_H__/ { N; N; s/^[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/ }' \
        "$prefix/include/jconfig.h"
    grep -B1 '^typedef unsigned char boolean;' "$prefix/include/jconfig.h" | grep -vq RPCNDR

    echo "$key" > "$prefix/.key"
}

# Static GoogleTest for MinGW from Debian's googletest sources, for the engine's tests.
build_googletest()
{
    [ -f "$prefix/lib/libgtest.a" ] && return 0
    logged "$deps/googletest.log" cmake -S /usr/src/googletest -B "$deps/googletest" -G Ninja -Wno-dev \
           -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
    logged "$deps/googletest.log" cmake --build "$deps/googletest" --target install -j "$jobs"
}

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

# Wine's settings and registry for the build's own steps; the tests use a throwaway prefix.
export WINEDEBUG=-all
export WINEPREFIX="$build/wine-build"
export WINEDLLOVERRIDES="mscoree,mshtml="

build_windows()
{
    local juce_dir
    juce_dir="$(dirname "$(find /usr/lib -path '*/cmake/JUCE-*/JUCEConfig.cmake' | head -n 1)")"
    echo "== cross-building the VST3 bundle and dravik-host.exe (log: $build/app.log)"
    # the prefix made once, before the build's steps run programs in it side by side
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot --init 2> /dev/null
    rm -f "$build/app.log"
    logged "$build/app.log" cmake -S "$root" -B "$app" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
           -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DJUCE_DIR="$juce_dir" -DDRAVIK_BENCHMARKS=OFF \
           -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    logged "$build/app.log" cmake --build "$app" -j "$jobs"
}

# The renders of the two builds may differ by what the platforms' sinf and expf return for the same argument,
# a last-place difference that the delay lines carry on.
render_tolerance=1e-4

run_checks()
{
    local linux_host="$root/build/tools/dravik-host_artefacts/Release/dravik-host"
    local linux_bundle="$root/build/plugin/MarrowickDravik_artefacts/Release/VST3/Dravik.vst3"
    local win_host="$app/tools/dravik-host_artefacts/Release/dravik-host.exe"
    local win_bundle="$app/plugin/MarrowickDravik_artefacts/Release/VST3/Dravik.vst3"
    local checks="/usr/bin/python3 $root/scripts/windows-checks.py"
    work="$(mktemp -d "$build/check.XXXXXX")"
    export WINEPREFIX="$work/wine"
    trap '"$wineserver" -k 2> /dev/null || true; rm -rf "$work"' EXIT
    # one Wine server for every run of the checks
    mkdir -p "$WINEPREFIX"
    "$wineserver" -p 60
    "$wine" wineboot --init 2> /dev/null
    cd "$work"
    win() { "$wine" "$win_host" "$@"; }
    linux() { HOME="$work/home" "$linux_host" "$@"; }
    mkdir home

    echo "== info: the Windows build against the Linux build"
    win info "$win_bundle" | tr -d '\r' > info-windows.txt
    linux info "$linux_bundle" > info-linux.txt
    diff info-linux.txt info-windows.txt
    echo "$(wc -l < info-windows.txt) lines alike"

    echo "== render"
    $checks input in.wav
    win render "$win_bundle" --in in.wav --seconds 2 --out windows.wav > /dev/null
    linux render "$linux_bundle" --in in.wav --seconds 2 --out linux.wav > /dev/null
    $checks close windows.wav linux.wav "$render_tolerance"
    win render "$win_bundle" --in in.wav --set Mix=0 --out windows-dry.wav > /dev/null
    $checks same in.wav windows-dry.wav

    echo "== state: saved by Windows, loaded by Linux, and back"
    local settings=(--set Speed=37 --set Wow=-40 --set Flutter=12.5 --set Scrape=80 --set Stereo=60
                    --set Feedback=33 --set Crosstalk=5 --set Mix=70)
    win info "$win_bundle" "${settings[@]}" --save-state windows.state | tr -d '\r' | grep '^value' > values-windows.txt
    linux info "$linux_bundle" --load-state windows.state --save-state linux.state | grep '^value' > values-linux.txt
    diff values-windows.txt values-linux.txt
    win info "$win_bundle" --load-state linux.state | tr -d '\r' | grep '^value' > values-back.txt
    diff values-windows.txt values-back.txt
    echo "$(wc -l < values-back.txt) values alike both ways"

    echo "== editor"
    win editor "$win_bundle" --png editor-windows.png --wait-ms 1500 | tr -d '\r'
    linux editor "$linux_bundle" --png editor-linux.png --wait-ms 1500 > /dev/null
    $checks pixels editor-windows.png editor-linux.png
    cp editor-windows.png "$build/editor-windows.png"

    echo "== engine tests under Wine"
    if ! ctest --test-dir "$app" --output-on-failure -j "$jobs" > engine-tests.log 2>&1; then
        grep -A 40 -E '\*\*\*(Failed|Exception|Timeout)' engine-tests.log || cat engine-tests.log
        exit 1
    fi
    grep 'tests passed' engine-tests.log
}

if [ "${1:-}" = "--checks" ]; then
    run_checks
    exit 0
fi

install_packages
add_source_entry
build_libraries
build_googletest
build_windows
echo "VST3 bundle: $app/plugin/MarrowickDravik_artefacts/Release/VST3/Dravik.vst3"

if [ "${1:-}" = "--test" ]; then
    # the Linux build to compare with
    rm -f "$build/linux.log"
    scripts/install-deps.sh
    logged "$build/linux.log" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    logged "$build/linux.log" cmake --build build --target dravik-host MarrowickDravik_VST3
    xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --checks
    echo "Windows checks passed"
fi
