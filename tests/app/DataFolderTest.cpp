#include "app/VKL_DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {
class DataFolder : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"work/escena", "program/escena", "empty", "bare"}) fs::create_directories(scratch / folder);
  }
  std::string At(const char* folder) const { return scratch / folder; }

  ScratchDir scratch;
};

TEST_F(DataFolder, LooksInTheWorkingDirectoryThenBesideTheProgram) {
  struct Case { const char* working; const char* program; const char* chosen; };
  const Case cases[] = {
      {"work", "program", "work"},     // the working directory wins when it holds escena/
      {"empty", "program", "program"}, // else the program's folder
      {"empty", "bare", "empty"},      // neither: stay where we are
  };
  for (const Case& c : cases) {
    std::string chosen;
    std::string error;
    ASSERT_TRUE(ChooseDataFolder("", At(c.working), At(c.program), chosen, error));
    EXPECT_EQ(chosen, At(c.chosen)) << c.working << " " << c.program;
  }
}

TEST_F(DataFolder, TheDataOptionMustHoldAShow) {
  std::string chosen;
  std::string error;
  ASSERT_TRUE(ChooseDataFolder(At("program"), At("work"), At("work"), chosen, error));
  EXPECT_EQ(chosen, At("program"));
  EXPECT_FALSE(ChooseDataFolder(At("bare"), At("work"), At("work"), chosen, error));
  EXPECT_NE(error.find("no escena/"), std::string::npos);
  EXPECT_FALSE(ChooseDataFolder(At("missing"), At("work"), At("work"), chosen, error));
  EXPECT_NE(error.find("no such folder"), std::string::npos);
}

TEST_F(DataFolder, EnteringTheFolderMakesItTheWorkingDirectory) {
  const fs::path before = fs::current_path();
  EXPECT_TRUE(EnterDataFolder(At("work")));
  EXPECT_EQ(fs::current_path(), fs::path(At("work")));
  EXPECT_TRUE(fs::is_directory("escena"));
  fs::current_path(before);
}
}  // namespace
