// The sanitizer run checks for leaks with the graphics drivers' allocations
// suppressed (scripts/lsan.supp). This shows that the suppressions hide the
// driver's allocations and nothing of ours: with a GL context open and
// pictures uploaded, a leak check finds nothing, and a block of ours that is
// lost is still found.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fx2d/VKL_Layer2D.h"
#include "support/HeadlessGL.h"
#include "textures/PictureFixtures.h"
#include "tools/authoring/V2DWriter.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define VESK_LEAK_CHECK 1

namespace {
// A block only a disguised pointer reaches: a leak to the checker.
volatile uintptr_t disguised = 0;

__attribute__((noinline)) void LoseABlock() {
  char* block = new char[48];
  std::memset(block, 1, 48);
  disguised = ~reinterpret_cast<uintptr_t>(block);
}

__attribute__((noinline)) void FindTheBlockAgain() { delete[] reinterpret_cast<char*>(~disguised); }
}  // namespace
#endif

TEST(LeakCheck, DriverAllocationsAreSuppressedAndALeakOfOursIsFound) {
#if VESK_LEAK_CHECK
  const char* options = std::getenv("ASAN_OPTIONS");
  if (options && std::strstr(options, "detect_leaks=0")) GTEST_SKIP() << "leak detection is off";
  HeadlessGL gl{32, 32};
  ASSERT_TRUE(gl.ok());
  V2DWriter writer;
  writer.Add("picture", 0, SolidJpeg(16, 16, 10, 20, 30));
  TempFile file(writer.Bytes());
  Layer2D layer;
  layer.Init(32, 32, 0);
  layer.Load(file.path());
  layer.Draw();
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);

  LoseABlock();
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 1);
  FindTheBlockAgain();
#else
  GTEST_SKIP() << "not an AddressSanitizer build";
#endif
}
