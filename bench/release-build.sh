# Sourced by the benchmark scripts (from the repository root): builds the named targets
# of the release tree, quietly, for a script whose caller did not name its own programs.
#   release_build TARGET...
release_build() {
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release --target "$@" -j"$(nproc)" >/dev/null
}

# Sets the variable named VAR to the release tree's PATH, with TARGET built here, unless
# the caller set it.
#   release_program VAR TARGET PATH
release_program() {
  [ -n "${!1:-}" ] && return 0
  release_build "$2"
  printf -v "$1" '%s' "build/release/$3"
}

# Sets AGENTFETCH and MIB2VAR to absolute paths: the caller's, else the release tree's
# (agentfetch and mib2var built here).
release_fetch_and_mib2var() {
  if [ -z "${AGENTFETCH:-}" ]; then
    release_build agentfetch mib2var
    AGENTFETCH=build/release/fetch/agentfetch
  fi
  AGENTFETCH=$(realpath "$AGENTFETCH")
  MIB2VAR=${MIB2VAR:-$(dirname "$AGENTFETCH")/../mib2var/mib2var}
}
