#!/usr/bin/env bash
# One-command set-up for a Debian 12 machine.
#   ./build.sh play   install what is missing, build, stage and play the show
#   ./build.sh test   install what is missing, build with sanitizers, run all tests,
#                     then build the fuzz targets and run each for 20 s
#   ./build.sh fuzz [SECONDS] [TARGET...]
#                     build the fuzz targets and run each (or those named) for
#                     SECONDS (default 60); see docs/fuzzing.md
# Both are safe to run again; they print little unless something fails.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libtinyxml2-dev libboost-dev libopencv-dev libmp3lame-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core librsvg2-dev openclipart-svg
  libavcodec-dev libavformat-dev libswscale-dev libswresample-dev libavutil-dev libturbojpeg0-dev
  clang libclang-rt-14-dev llvm
)

install_missing_packages() {
  local missing=()
  for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Runs a build step with its output kept in a log that is shown on failure.
quietly() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "Failed: $* (log: $log)" >&2
    exit 1
  fi
}

# A compiler cache, where one is installed, makes rebuilds in other checkouts cheap.
compiler_launcher() {
  if command -v ccache >/dev/null 2>&1; then
    echo "-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  fi
}

build() {
  local dir=$1
  shift
  mkdir -p "$dir"
  # shellcheck disable=SC2046
  quietly "$dir/configure.log" cmake -S "$ROOT" -B "$dir" $(compiler_launcher) "$@"
  quietly "$dir/build.log" cmake --build "$dir" --parallel "$(nproc)"
}

# The fuzz build: clang with libFuzzer, address and undefined-behaviour
# sanitizers; only the fuzz targets and their seeds are built.
build_fuzz_targets() {
  local dir=$ROOT/build/fuzz
  mkdir -p "$dir"
  # shellcheck disable=SC2046
  quietly "$dir/configure.log" cmake -S "$ROOT" -B "$dir" $(compiler_launcher) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTAVLIN_FUZZ=ON -DTAVLIN_TESTS=OFF -DTAVLIN_BENCH=OFF
  quietly "$dir/build.log" cmake --build "$dir" --parallel "$(nproc)" --target fuzz_targets
}

# Every fuzz target for a short time on top of the regression corpus: a
# crash, a sanitizer report, a leak, a hang or a memory blow-up fails.
fuzz_smoke() {
  local seconds=${TAVLIN_FUZZ_SECONDS:-20}
  [ "$seconds" -eq 0 ] && return 0
  build_fuzz_targets
  local log=$ROOT/build/fuzz/smoke.log
  if ! FUZZ_JOBS=$(nproc) "$ROOT/tests/fuzz/run_fuzz.sh" "$ROOT/build/fuzz" "$seconds" >"$log" 2>&1; then
    cat "$log"
    echo "Fuzz smoke failed (log: $log)" >&2
    exit 1
  fi
  echo "fuzz smoke: $(grep -c ' ok$' "$log") targets, ${seconds} s each, no fault"
}

play() {
  build "$ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DTAVLIN_TESTS=OFF -DTAVLIN_BENCH=OFF
  cd "$ROOT/build/release/stage"
  exec ./tavlin "$@"
}

run_tests() {
  local dir=$ROOT/build/asan
  build "$dir" -DCMAKE_BUILD_TYPE=Debug -DTAVLIN_SANITIZE=ON -DTAVLIN_WERROR=ON -DTAVLIN_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export LSAN_OPTIONS=suppressions=$ROOT/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
  local log=$dir/ctest.log
  if ! (cd "$dir" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600) >"$log" 2>&1; then
    cat "$log"
    echo "Tests failed (log: $log)" >&2
    exit 1
  fi
  grep -E "tests passed|tests failed" "$log" || true
  fuzz_smoke
}

case "${1:-}" in
  play) shift; install_missing_packages; play "$@" ;;
  test) install_missing_packages; run_tests ;;
  fuzz)
    shift
    install_missing_packages
    build_fuzz_targets
    exec "$ROOT/tests/fuzz/run_fuzz.sh" "$ROOT/build/fuzz" "${1:-60}" "${@:2}"
    ;;
  *) echo "usage: $0 play|test|fuzz" >&2; exit 2 ;;
esac
