# Sourced by play.sh and test.sh, so that both configure a build tree the same way and share
# every compiled object: `configure_build DIR [CMAKE_ARGS...]`.
# The compiler cache is shared by every clone of the project on this machine (paths taken as
# relative); the exports also hold for the build that follows.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
configure_build() {
  local dir=$1
  shift
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$dir" "${launcher[@]}" "$@"
}
