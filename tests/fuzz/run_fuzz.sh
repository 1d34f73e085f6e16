#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build for a given time each.
#
#   tests/fuzz/run_fuzz.sh BUILD_DIR SECONDS [TARGET...]
#
# BUILD_DIR is a build configured with -DTAVLIN_FUZZ=ON and clang (./build.sh
# fuzz makes build/fuzz); without TARGETs every fuzz/fuzz_* program in it
# runs. Each target runs on its working corpus BUILD_DIR/fuzz-corpus/<target>
# (new inputs are kept there between runs), on the regression corpus
# tests/fuzz/corpus/<target> and on its seeds (the files of content/ and
# tests/fixtures/ it reads, tests/fuzz/seeds/<target>/, and the small media
# of BUILD_DIR/fuzz-seeds/<target>/ made by the fuzz_seeds generator), with
# tests/fuzz/<target>.dict as dictionary (xml.dict for the targets reading
# XML). FUZZ_JOBS
# (default 1) targets run at a time.
#
# A crash, a sanitizer report, a leak, an input running longer than 10 s or
# using more than 2 GB fails the target: its input is kept as
# BUILD_DIR/fuzz-crashes/<target>-<kind>-<hash> and the script exits 1.
# The summary gives the time and executions of every target.
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)

if [ $# -lt 2 ]; then
  sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
BUILD=$(cd "$1" && pwd)
SECONDS_EACH=$2
shift 2

# Seed files of each target, relative to the repository.
seed_globs() {
  case $1 in
    xml) echo "content/*.xml content/fx/*.xml tests/fixtures/serializer/*.xml tests/fixtures/serializer/includes/*.xml tests/fixtures/serializer/includes/sub/*.xml tests/fixtures/paint/*.xml" ;;
    config) echo "content/bv_config.xml" ;;
    parameter_file) echo "content/fx/parts.xml" ;;
    sync_script) echo "content/brenvolt.xml" ;;
    stroke_file) echo "tests/fixtures/paint/*.xml" ;;
    x_mesh) echo "tests/fixtures/graphics/*.x" ;;
    effect) echo "content/fx/*.fx" ;;
  esac
}

# The dictionary of a target: its own, or that of the XML files for the
# targets that read XML.
dictionary_of() {
  if [ -f "$ROOT/tests/fuzz/$1.dict" ]; then
    echo "$ROOT/tests/fuzz/$1.dict"
  else
    case $1 in
      config | parameter_file | sync_script | stroke_file | camera_path) echo "$ROOT/tests/fuzz/xml.dict" ;;
    esac
  fi
}

prepare_seeds() {
  local target=$1 seeds=$BUILD/fuzz-seeds-all/$1
  rm -rf "$seeds"
  mkdir -p "$seeds"
  local pattern file
  for pattern in $(seed_globs "$target"); do
    for file in $ROOT/$pattern; do
      [ -f "$file" ] && cp "$file" "$seeds/$(echo "${file#$ROOT/}" | tr '/' '_')"
    done
  done
  for file in "$ROOT/tests/fuzz/seeds/$target"/* "$BUILD/fuzz-seeds/$target"/*; do
    [ -f "$file" ] && cp "$file" "$seeds/"
  done
  echo "$seeds"
}

run_target() {
  local target=$1
  local program=$BUILD/fuzz/fuzz_$target
  local corpus=$BUILD/fuzz-corpus/$target
  local regression=$ROOT/tests/fuzz/corpus/$target
  local log=$BUILD/fuzz-logs/$target.log
  local seeds
  seeds=$(prepare_seeds "$target")
  mkdir -p "$corpus" "$BUILD/fuzz-crashes" "$BUILD/fuzz-logs"
  local corpora=("$corpus" "$seeds")
  [ -d "$regression" ] && corpora+=("$regression")
  local options=(-max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$BUILD/fuzz-crashes/$target-")
  local dictionary
  dictionary=$(dictionary_of "$target")
  [ -n "$dictionary" ] && options+=(-dict="$dictionary")
  local started=$SECONDS
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
  LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp:print_suppressions=0} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    "$program" "${options[@]}" "${corpora[@]}" >"$log" 2>&1
  local status=$?
  local executions
  executions=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  local result=ok
  if [ $status -ne 0 ]; then
    result="FAILED (log: $log)"
  fi
  printf '%-16s %6ss %12s executions  %s\n' "$target" "$((SECONDS - started))" "${executions:-?}" "$result"
  if [ $status -ne 0 ]; then
    grep -E 'ERROR|error|SUMMARY|runtime error|Test unit written|artifact|Slowest|Timeout|out-of-memory' "$log" | head -20 | sed 's/^/    /'
    echo "    reproduce: $program <the input named above>"
    return 1
  fi
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$BUILD"/fuzz/fuzz_*; do
    targets+=("$(basename "$program" | sed 's/^fuzz_//')")
  done
fi
for target in "${targets[@]}"; do
  if [ ! -x "$BUILD/fuzz/fuzz_$target" ]; then
    echo "No fuzz target \"$target\" in $BUILD/fuzz" >&2
    exit 2
  fi
done

jobs_at_once=${FUZZ_JOBS:-1}
failed=0
running=0
for target in "${targets[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if [ $running -ge "$jobs_at_once" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ $running -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
