#!/bin/sh
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs every one of them.
#   sh fuzz/run.sh [SECONDS]  fuzz for SECONDS in all (default 600), shared evenly
#                             by the targets; the corpus grows in build-fuzz/corpus
#   sh fuzz/run.sh --ci       each target for its fixed number of runs with seed 1,
#                             from a fresh seed corpus: the same inputs every time
# Exits non-zero when the build fails or a target finds a fault.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"

# Target, its number of runs in CI (5 to 20 s of CPU each, the import front
# end and v2d-build's decoding up to 90 s) and its own options (separated by
# colons). The GL driver keeps allocations from one input to the next, so
# the layer, flash, flare and particle target would stop the world for a
# leak check after every input: it runs without leak detection (the
# sanitizer test run checks those owners for leaks).
# The import front end runs each of the model library's steps in a forked
# copy first (see ModelImportFuzz.cpp), so the library's own crashes and
# endless loops refuse a model as vesk-tool import does instead of ending
# the run. The library allocates what a file declares: one allocation
# beyond 1 GB fails as under the import's memory cap (std::bad_alloc, a
# refusal) instead of counting as a fault (ASan's max_allocation_size_mb,
# below libFuzzer's -malloc_limit_mb). The import compares the addresses of
# the library's nodes (its maps keyed by node), which differ from run to
# run: the fuzzer's mutations from compared values are off for it
# (-use_cmp=0), so a run with seed 1 fuzzes the same inputs every time.
targets="V3DReaderFuzz:10000 V2DOwnersFuzz:5000:-detect_leaks=0 MarksFileFuzz:20000 ConfigFileFuzz:40000
JpegStreamFuzz:20000 Mp3RegionFuzz:20000 V2dBuildFuzz:10000 ModelImportFuzz:800:-malloc_limit_mb=4096:-use_cmp=0"

mode=time
seconds=600
case "${1:-}" in
  --ci) mode=ci ;;
  "") ;;
  *) seconds=$1 ;;
esac

mkdir -p "$out"
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_FUZZ=ON -DVESK_TESTS=OFF -DVESK_BENCH=OFF > "$out/configure.log" ||
  { cat "$out/configure.log"; exit 1; }
cmake --build "$out" --target fuzz_targets

if [ "$mode" = ci ]; then
  corpus="$out/ci-corpus"
  rm -rf "$corpus"
else
  corpus="$out/corpus"
fi
mkdir -p "$corpus" "$out/work"
"$out/MakeSeeds" "$corpus"

# The drivers' own allocations are not ours (see scripts/lsan.supp). The
# loaders' notices go to stderr, which -close_fd_mask=2 silences; the fuzzer
# and the sanitizers still report there. The V3D reader writes BEZIER1.LOG
# into the working directory, crash inputs land there too.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="allocator_may_return_null=1:max_allocation_size_mb=1024"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cd "$out/work"
# Addresses differ from run to run and reach code under coverage (hash
# tables keyed by pointers): the CI run turns their randomisation off where
# the system lets it.
fixed=""
if [ "$mode" = ci ] && setarch "$(uname -m)" -R true 2>/dev/null; then fixed="setarch $(uname -m) -R"; fi
count=$(echo $targets | wc -w)
each=$((seconds / count))
[ "$each" -ge 1 ] || each=1
failed=""
for entry in $targets; do
  name=${entry%%:*}
  rest=${entry#*:}
  runs=${rest%%:*}
  own=""
  [ "$rest" = "$runs" ] || own=$(echo "${rest#*:}" | tr : ' ')
  if [ "$mode" = ci ]; then
    limit="-runs=$runs -seed=1"
  else
    limit="-max_total_time=$each"
  fi
  echo "== $name ($limit $own)"
  # shellcheck disable=SC2086
  if ! $fixed "$out/$name" $limit $own -max_len=8192 -rss_limit_mb=2048 -timeout=20 -close_fd_mask=2 -verbosity=0 \
      -print_final_stats=1 "$corpus/$name"; then
    failed="$failed $name"
  fi
done
if [ -n "$failed" ]; then
  echo "fuzz: faults found by:$failed (inputs in $out/work)" >&2
  exit 1
fi
echo "fuzz: every target ran clean"
