// Test entry: every test runs headless, on SDL's offscreen video driver and
// its dummy audio driver, unless the caller chose other drivers, and inside
// a scratch folder of its own, so files written to the working directory
// (BEZIER1.LOG, logs, captures) never meet another test's or another suite's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/VKL_Environment.h"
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

// Sets the variable unless the caller already has.
void Default(const char* name, const char* value) {
  if (!std::getenv(name)) SetEnvironmentValue(name, value);
}
}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
  // Windows has no offscreen driver: there the tests' windows are simply
  // never shown.
  Default("SDL_VIDEODRIVER", "offscreen");
#endif
  Default("SDL_AUDIODRIVER", "dummy");
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ScratchWorkingDirectory);
  return RUN_ALL_TESTS();
}
