// libFuzzer target: loads arbitrary bytes as an actions.bin file of action
// marks, then replays every loaded mark and seeks back and forth the way the
// show and the authoring keys do.
#include <cstdint>

#include "engine/VKL_Events.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = InputFile(data, size, ".bin");
  if (!path) return 0;
  static ScriptMarkList marks;  // large: held once, reloaded for every input
  marks.LoadFile(path);
  if (marks.LoadedCount() < 0 || marks.LoadedCount() > kMarkCapacity) __builtin_trap();
  for (int i = 0; i < marks.LoadedCount(); ++i) {
    const uint32_t position = marks.PositionAt(i);
    marks.FireNext(position == UINT32_MAX ? position : position + 1);
    marks.TakePending(marks.ActionAt(i));
    volatile float value = marks.FftAt(i).fftData[kFftValues - 1];
    (void)value;
  }
  const uint32_t middle = marks.LoadedCount() > 0 ? marks.PositionAt(marks.LoadedCount() / 2) : 0;
  marks.SeekTo(middle);
  marks.RecordMark(middle, 5);
  marks.SeekTo(0);
  while (marks.FireNext(UINT32_MAX)) {
  }
  return 0;
}
