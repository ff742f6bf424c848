# shellcheck shell=bash
# Shared by the scripts: the project root and the build helpers.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Parallel build jobs and test processes: every core unless JOBS says otherwise.
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

# The sanitizer tree build/test: a Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer (no recovery) that scripts/test builds and tests.
# With clang it also holds the libFuzzer targets that scripts/fuzz runs, so
# that one compile of the libraries serves the tests and the fuzz targets;
# without clang it holds the tests alone and the fuzz targets cannot be built.
TEST_TREE="$ROOT/build/test"

# configure_test_tree: configures build/test (after scripts/deps, which
# installs clang).
configure_test_tree() {
  local args=(-DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON -DQZ_BUILD_TESTS=ON)
  if command -v clang++ >/dev/null; then
    args+=(-DCMAKE_CXX_COMPILER=clang++ -DQZ_FUZZ=ON)
  else
    echo "clang++ is missing: build/test is built with the default compiler and without the fuzz targets" >&2
  fi
  configure "$TEST_TREE" "${args[@]}"
}

# configure <build dir> <cmake arguments...>
configure() {
  local dir="$1"; shift
  local generator=()
  # A new tree builds with Ninja when it is installed: it schedules and checks
  # a build for a fraction of make's CPU time. A tree keeps the generator it
  # was made with, and CMAKE_GENERATOR still chooses.
  if [ ! -f "$dir/CMakeCache.txt" ] && [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
  fi
  # Ask for CMake's file API reply from the first configure on (the build
  # layout check reads the targets' sources from it).
  mkdir -p "$dir/.cmake/api/v1/query" && touch "$dir/.cmake/api/v1/query/codemodel-v2"
  cmake -S "$ROOT" -B "$dir" "${generator[@]}" "$@" >/dev/null
}

# wants_phase <name>: whether this run does the phase <name>. A run does every
# phase unless QZ_PHASE names one; scripts/ci-cost runs and times them one at
# a time. The phases, in order: deps, configure, build, tests,
# fuzz-configure, fuzz-build, fuzz-run.
wants_phase() {
  [ -z "${QZ_PHASE:-}" ] || [ "$QZ_PHASE" = "$1" ]
}

# The compiler, moc and the linker allocate and free memory at a high rate,
# and glibc's defaults give much of it back to the kernel only to fault it in
# again page by page. These settings keep the heap and back it with huge pages
# where the kernel allows, which takes about a quarter off a build's CPU time.
# A glibc that does not know them ignores them.
BUILD_MALLOC_TUNABLES="glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432"
BUILD_MALLOC_TUNABLES+=":glibc.malloc.trim_threshold=268435456:glibc.malloc.top_pad=67108864"

# with_build_malloc <command...>: runs a command that compiles (a build, the
# unit check) with those settings.
with_build_malloc() {
  GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}$BUILD_MALLOC_TUNABLES" "$@"
}

# build_tree <build dir> [cmake --build arguments...]: builds with JOBS jobs.
build_tree() {
  local dir="$1"; shift
  with_build_malloc cmake --build "$dir" --parallel "$JOBS" "$@"
}

# configure_release_tree <build dir> <cmake arguments...>: configures a
# Release tree, as scripts/run, scripts/bench and scripts/check-units make
# them. A new tree compiles with clang when it is installed (scripts/deps
# installs it), as the sanitizer tree does, so that the unit check, which
# needs clang's quicker parsing to stay affordable, compiles each source with
# the compiler and options of a fresh clone's Release tree. A tree keeps the
# compiler it was made with, and CMAKE_CXX_COMPILER still chooses.
configure_release_tree() {
  local dir="$1"; shift
  local compiler=()
  if [ ! -f "$dir/CMakeCache.txt" ] && command -v clang++ >/dev/null; then
    compiler=(-DCMAKE_CXX_COMPILER=clang++)
  fi
  configure "$dir" -DCMAKE_BUILD_TYPE=Release "${compiler[@]}" "$@"
}

# build_quietly <build dir> <target...>: builds only the targets (and what they
# need) without the progress lines. The compiler's and the build tool's
# messages still show; the whole output is kept in <build dir>/build.log.
build_quietly() {
  local dir="$1"; shift
  local targets=() target
  for target in "$@"; do
    targets+=(--target "$target")
  done
  if ! build_tree "$dir" "${targets[@]}" >"$dir/build.log"; then
    echo "The build failed; its whole output is in $dir/build.log" >&2
    return 1
  fi
}
