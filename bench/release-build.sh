# Sourced by the benchmark scripts (from the repository root): builds the named targets
# of the release tree, quietly, for a script whose caller did not name its own programs.
#   release_build TARGET...
release_build() {
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release --target "$@" -j"$(nproc)" >/dev/null
}
