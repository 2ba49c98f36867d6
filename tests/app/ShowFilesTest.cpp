/*
 * Checks that ShowFiles leaves out scene files larger than the player reads, both in the copy made
 * when it is built and in later copies of changed files. Update returns Outcome records for the
 * files it took or refused, and Copying tells whether a copy is still under way.
 */
#include "app/VKL_ShowFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/VKL_ShowFileCheck.h"
#include "scene3d/VKL_Scene3D.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {
// Collects the outcomes of one Update and of every further Update until no copy is in progress,
// polling every 2 ms.
std::vector<ShowFiles::Outcome> UpdateUntilCopied(ShowFiles& files) {
  std::vector<ShowFiles::Outcome> all = files.Update();
  while (files.Copying()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (ShowFiles::Outcome& o : files.Update()) all.push_back(o);
  }
  return all;
}
}  // namespace

// A file larger than the player reads there is never copied: not at the
// start, not when it changes.
TEST(ShowFiles, FilesLargerThanThePlayerReadsAreNotCopied) {
  ScratchDir dir;
  dir.EnterIt();
  fs::create_directories("escena");
  std::ofstream("escena/Config.ini") << "KEYBOARD: 1\n";
  { std::ofstream("escena/huge.v3d"); }
  // One byte over kMaxSceneFileBytes, the 1073741824 that the refusal message names.
  fs::resize_file("escena/huge.v3d", kMaxSceneFileBytes + 1);  // sparse: no disk space taken
  ShowFiles files("");
  ASSERT_FALSE(files.Folder().empty());
  EXPECT_TRUE(fs::exists(files.Folder() + "/escena/Config.ini"));
  EXPECT_FALSE(fs::exists(files.Folder() + "/escena/huge.v3d"));
  std::vector<ShowFiles::Outcome> outcomes = UpdateUntilCopied(files);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].path, "escena/huge.v3d");
  EXPECT_FALSE(outcomes[0].taken);
  EXPECT_EQ(outcomes[0].why, "it is 1073741825 bytes; the player reads at most 1073741824 bytes there");

  { std::ofstream("escena/big.dat"); }
  // A .dat file has a lower limit: 64 << 20 is 67108864, and one byte more is refused and never
  // reaches the staging folder.
  fs::resize_file("escena/big.dat", (64ll << 20) + 1);
  outcomes = UpdateUntilCopied(files);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].path, "escena/big.dat");
  EXPECT_NE(outcomes[0].why.find("the player reads at most 67108864 bytes"), std::string::npos);
  EXPECT_FALSE(fs::exists(files.Folder() + "/staging/escena/big.dat"));
  EXPECT_FALSE(files.Copying());
}
