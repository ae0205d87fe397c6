#!/usr/bin/env bash
# The main job: build, make sure an agent answers on 127.0.0.1, and query it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)"
