// The sanitizer run checks for leaks with the graphics drivers' allocations
// suppressed (scripts/lsan.supp). This shows that the suppressions hide the
// driver's allocations and nothing of ours: with a GL context open and
// pictures uploaded, a leak check finds nothing, and a block of ours that is
// lost is still found. The scan also survives the thread-local blocks of
// libraries loaded at run time, as the driver's are, wherever they land.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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

bool LeakDetectionOff() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return options && std::strstr(options, "detect_leaks=0");
}
}  // namespace
#endif

TEST(LeakCheck, DriverAllocationsAreSuppressedAndALeakOfOursIsFound) {
#if VESK_LEAK_CHECK
  if (LeakDetectionOff()) GTEST_SKIP() << "leak detection is off";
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

// A thread-local block that starts 16 bytes into a page is where the
// sanitizer runtime, unless told not to follow __tls_get_addr, reads the
// heap's own block header as the block's extent and the scan crashes.
TEST(LeakCheck, ScanSurvivesAThreadLocalBlockOfALoadedLibrary) {
#if VESK_LEAK_CHECK
  if (LeakDetectionOff()) GTEST_SKIP() << "leak detection is off";
  void* probe = dlopen(VESK_TLS_PROBE, RTLD_NOW);
  ASSERT_NE(probe, nullptr) << dlerror();
  auto threadLocalBlock = reinterpret_cast<char* (*)()>(dlsym(probe, "ThreadLocalBlock"));
  ASSERT_NE(threadLocalBlock, nullptr);
  // Heap blocks of one size come one after another: take them until the
  // next one, the probe's, starts 16 bytes into a page.
  std::vector<void*> taken{std::malloc(32)};
  for (int i = 0; i < 4096; ++i) {
    taken.push_back(std::malloc(32));
    const uintptr_t last = reinterpret_cast<uintptr_t>(taken.back());
    if ((2 * last - reinterpret_cast<uintptr_t>(taken[taken.size() - 2])) % 4096 == 16) break;
  }
  ASSERT_EQ(reinterpret_cast<uintptr_t>(threadLocalBlock()) % 4096, 16u);
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
  for (void* block : taken) std::free(block);
#else
  GTEST_SKIP() << "not an AddressSanitizer build";
#endif
}
