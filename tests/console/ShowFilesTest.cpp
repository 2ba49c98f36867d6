#include "console/VKL_ShowFiles.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "console/VKL_ShowFileCheck.h"
#include "scene3d/VKL_Scene3D.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {
// The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

std::vector<ShowFiles::Outcome> UpdateUntilCopied(ShowFiles& files) {
  std::vector<ShowFiles::Outcome> all = files.Update();
  while (files.Copying()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  for (ShowFiles::Outcome& o : files.Update()) all.push_back(o);
  return all;
}
}  // namespace

// The folders of consoles whose process is gone are removed at the next
// start; nothing else in the temporary folder is touched.
TEST(ShowFiles, FoldersOfEndedProcessesAreRemovedAndNothingElse) {
  ScratchDir dir;
  dir.EnterIt();
  fs::create_directories("tmp");
  ScopedVariable tmp("TMPDIR", dir / "tmp");
  const std::string dead = "tmp/vesk-show-" + std::to_string(EndedProcess()) + "-a1b2c3";
  const std::vector<std::string> kept = {
      "tmp/vesk-show-" + std::to_string(getpid()) + "-d4e5f6",    // this process's
      "tmp/vesk-show-1-g7h8i9",                                   // a process that runs
      "tmp/vesk-show-x1y2z3",                                     // not of this program's form
      "tmp/vesk-tool-" + std::to_string(EndedProcess()) + "-j1",  // another prefix
  };
  for (const std::string& folder : kept) fs::create_directories(folder);
  fs::create_directories(dead + "/escena");
  std::ofstream(dead + "/escena/test01.v3d") << "copy";
  fs::create_directory_symlink(fs::absolute("tmp/vesk-show-x1y2z3"),
                               "tmp/vesk-show-" + std::to_string(EndedProcess()) + "-link");

  ShowFiles files("");
  ASSERT_FALSE(files.Folder().empty());
  EXPECT_EQ(fs::path(files.Folder()).filename().string().rfind("vesk-show-" + std::to_string(getpid()) + "-", 0), 0u);
  EXPECT_FALSE(fs::exists(dead));
  for (const std::string& folder : kept) EXPECT_TRUE(fs::is_directory(folder)) << folder;
}

// A file larger than the player reads there is never copied: not at the
// start, not when it changes.
TEST(ShowFiles, FilesLargerThanThePlayerReadsAreNotCopied) {
  ScratchDir dir;
  dir.EnterIt();
  fs::create_directories("escena");
  std::ofstream("escena/Config.ini") << "KEYBOARD: 1\n";
  { std::ofstream("escena/huge.v3d"); }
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
  fs::resize_file("escena/big.dat", (64ll << 20) + 1);
  outcomes = UpdateUntilCopied(files);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].path, "escena/big.dat");
  EXPECT_NE(outcomes[0].why.find("the player reads at most 67108864 bytes"), std::string::npos);
  EXPECT_FALSE(fs::exists(files.Folder() + "/staging/escena/big.dat"));
  EXPECT_FALSE(files.Copying());
}
