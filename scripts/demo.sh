#!/usr/bin/env bash
# Builds the plug-in and the offline host, then renders a short demo through the plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build build --target MarrowickDravik_VST3 dravik-host

bundle="$PWD/build/plugin/MarrowickDravik_artefacts/Release/VST3/Dravik.vst3"
host="$(find "$PWD/build/tools" -type f -name dravik-host -perm -u+x | head -n 1)"
out="$PWD/build/demo.wav"

xvfb-run -a "$host" render "$bundle" --signal sine --seconds 6 --rate 48000 --channels-in 2 --channels-out 2 \
    --block 512 --out "$out"

echo "plug-in bundle: $bundle"
echo "demo render:    $out"
