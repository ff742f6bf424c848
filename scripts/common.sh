# shellcheck shell=bash
# Shared by the scripts: the project root and the build helpers.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Parallel build jobs and test processes: every core unless JOBS says otherwise.
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

# wants_phase <name>: whether this run does the phase <name>. A run does every
# phase unless QZ_PHASE names one; scripts/ci-cost runs and times them one at
# a time. The phases, in order: deps, configure, build, tests,
# fuzz-configure, fuzz-build, fuzz-run.
wants_phase() {
  [ -z "${QZ_PHASE:-}" ] || [ "$QZ_PHASE" = "$1" ]
}

# configure_and_build <build dir> <cmake arguments...>
configure_and_build() {
  local dir="$1"; shift
  if wants_phase configure; then
    # Ask for CMake's file API reply from the first configure on (the build
    # layout check reads the targets' sources from it).
    mkdir -p "$dir/.cmake/api/v1/query" && touch "$dir/.cmake/api/v1/query/codemodel-v2"
    cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  fi
  if wants_phase build; then
    cmake --build "$dir" --parallel "$JOBS"
  fi
}

# build_quietly <build dir> <target...>: builds only the targets (and what they
# need) without the progress lines. The compiler's and make's messages still
# show; the whole output is kept in <build dir>/build.log.
build_quietly() {
  local dir="$1"; shift
  local targets=() target
  for target in "$@"; do
    targets+=(--target "$target")
  done
  if ! cmake --build "$dir" --parallel "$JOBS" "${targets[@]}" >"$dir/build.log"; then
    echo "The build failed; its whole output is in $dir/build.log" >&2
    return 1
  fi
}
