#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/configure.sh
configure_build build
cmake --build build -j"$(nproc)" --target ludo
exec ./build/app/ludo "$@"
