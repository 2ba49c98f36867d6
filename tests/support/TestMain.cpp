// Test entry: every test runs headless, on SDL's offscreen video driver and
// its dummy audio driver, unless the caller chose other drivers, and inside
// a scratch folder of its own, so files written to the working directory
// (BEZIER1.LOG, logs, captures) never meet another test's or another suite's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "support/ScratchDir.h"

namespace {
class ScratchWorkingDirectory : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo& test) override {
    scratch_ = std::make_unique<ScratchDir>();
    if (scratch_->Path().empty()) {
      std::fprintf(stderr, "%s.%s: can't make a scratch folder in TMPDIR\n", test.test_suite_name(), test.name());
      std::exit(1);
    }
    scratch_->EnterIt();
  }
  void OnTestEnd(const testing::TestInfo&) override { scratch_.reset(); }

 private:
  std::unique_ptr<ScratchDir> scratch_;
};
}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ScratchWorkingDirectory);
  return RUN_ALL_TESTS();
}
