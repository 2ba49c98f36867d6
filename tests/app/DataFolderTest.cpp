/*
 * Tests how the show's data folder is chosen and entered, inside a fresh scratch directory.
 * ChooseDataFolder takes the --data folder (empty when not given), the working directory and the
 * program's folder, then fills either chosen or error. It returns 0 on success, 1 when no show is
 * found anywhere and 2 when an explicit --data folder is unusable. EnterDataFolder changes the
 * process's working directory, so its test puts the old one back.
 */
#include "app/VKL_DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {
class DataFolder : public testing::Test {
 protected:
  void SetUp() override {
    // "work", "program" and "release" hold escena/, while "empty" and "bare" do not; release/linux
    // stands for a program folder one level below the show.
    for (const char* folder : {"work/escena", "program/escena", "empty", "bare", "release/escena", "release/linux"})
      fs::create_directories(scratch / folder);
  }
  std::string At(const char* folder) const { return scratch / folder; }

  ScratchDir scratch;
};

TEST_F(DataFolder, LooksInTheWorkingDirectoryThenBesideTheProgramThenAboveIt) {
  struct Case { const char* working; const char* program; const char* chosen; };
  const Case cases[] = {
      {"work", "program", "work"},           // the working directory wins when it holds escena/
      {"empty", "program", "program"},       // else the program's folder
      {"empty", "release/linux", "release"}, // else the folder above it, as in a release
  };
  for (const Case& c : cases) {
    std::string chosen;
    std::string error;
    // An empty first argument means no --data was given, so the search order applies.
    ASSERT_EQ(ChooseDataFolder("", At(c.working), At(c.program), chosen, error), 0);
    EXPECT_EQ(chosen, At(c.chosen)) << c.working << " " << c.program;
  }
}

// Neither holds a show: one line says where it looked and how to make one.
TEST_F(DataFolder, WithoutAShowItSaysWhereItLookedAndHowToMakeOne) {
  std::string chosen;
  std::string error;
  EXPECT_EQ(ChooseDataFolder("", At("empty"), At("bare"), chosen, error), 1);
  // The third place searched is the folder above the program's folder, here the scratch root above
  // "bare".
  EXPECT_EQ(error, "no show to play: no escena/ folder in " + At("empty") + " nor in " + At("bare") + " nor in " +
                       scratch.Path() + ". Make the sample show with 'vesk-tool make-show DIR' and play it with 'vesk --data DIR'");
}

TEST_F(DataFolder, TheDataOptionMustBeAFolderHoldingAShow) {
  std::ofstream(scratch / "file") << "x";
  const struct {
    const char* folder;
    int status;
    const char* said;
  } cases[] = {{"program", 0, ""},
               {"bare", 2, ": it holds no escena/ folder"},
               {"missing", 2, ": no such folder"},
               {"file", 2, ": not a folder"}};
  for (const auto& c : cases) {
    std::string chosen;
    std::string error;
    // Both fallback folders hold a show, yet a bad --data still fails, so an explicit folder is
    // never replaced by the search.
    EXPECT_EQ(ChooseDataFolder(At(c.folder), At("work"), At("work"), chosen, error), c.status) << c.folder;
    if (c.status == 0)
      EXPECT_EQ(chosen, At(c.folder));
    else
      EXPECT_EQ(error, "--data " + At(c.folder) + c.said);
  }
}

TEST_F(DataFolder, EnteringTheFolderMakesItTheWorkingDirectory) {
  const fs::path before = fs::current_path();
  EXPECT_EQ(EnterDataFolder(At("work")), 0);
  EXPECT_EQ(fs::current_path(), fs::path(At("work")));
  EXPECT_TRUE(fs::is_directory("escena"));
  // Restores the working directory so later tests are not run inside the scratch folder.
  fs::current_path(before);
}
}  // namespace
