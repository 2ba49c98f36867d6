#!/bin/sh
# Builds the V3D reader fuzzer with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for SECONDS (default 600).
# Usage: sh fuzz/run.sh [SECONDS]
set -eu
seconds=${1:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus" "$out/work"

flags="-std=c++20 -g -O1 -I$root -DGL_GLEXT_PROTOTYPES=0 $(pkg-config --cflags sdl2)"
libs="$(pkg-config --libs sdl2 gl glu) -ljpeg"
engine="$root/engine/VKL_ByteReader.cpp $root/engine/VKL_Random.cpp $root/platform/VKL_Notify.cpp $root/platform/VKL_RegularFile.cpp \
  $root/platform/VKL_Display.cpp $root/platform/VKL_Clock.cpp $root/textures/VKL_TextureLoader.cpp \
  $(ls "$root"/scene3d/*.cpp)"

if [ ! -x "$out/v3d_reader_fuzz" ] || [ -n "$(find "$root/scene3d" "$root/engine" "$root/textures" "$root/fuzz" -newer "$out/v3d_reader_fuzz" -name '*.[ch]*')" ]; then
  clang++ $flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    "$root/fuzz/V3DReaderFuzz.cpp" $engine $libs -o "$out/v3d_reader_fuzz"
  clang++ $flags "$root/fuzz/MakeSeeds.cpp" "$root/tools/authoring/V3DWriter.cpp" \
    "$root/tools/authoring/BinaryWriter.cpp" "$root/tools/authoring/JpegEncoder.cpp" -ljpeg -o "$out/make_seeds"
fi
"$out/make_seeds" "$out/corpus"

# The reader writes BEZIER1.LOG into the working directory.
cd "$out/work"
exec "$out/v3d_reader_fuzz" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=3072 -timeout=10 \
  -print_final_stats=1 "$out/corpus"
