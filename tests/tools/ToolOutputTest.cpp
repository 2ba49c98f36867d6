// Where the tools write: a regular file, replaced as a whole (through a link,
// the file the link leads to), or a refusal that names the file and the
// reason, with status 1 and nothing touched.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include "support/RunProgram.h"
#include "tools/AuthorFiles.h"
#include "tools/authoring/MarksWriter.h"
#include "tools/authoring/V2DWriter.h"

namespace fs = std::filesystem;

namespace {

// Every entry of the working folder: a link's target, a file's bytes and
// permissions, or what else it is.
std::map<std::string, std::string> Listing() {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
    const fs::file_status self = entry.symlink_status();
    std::string what;
    if (fs::is_symlink(self))
      what = "link to " + fs::read_symlink(entry.path()).string();
    else if (fs::is_regular_file(self))
      what = "file " + std::to_string(static_cast<int>(self.permissions())) + ": " + FileBytes(entry.path());
    else
      what = "type " + std::to_string(static_cast<int>(self.type()));
    entries[entry.path().filename().string()] = what;
  }
  return entries;
}

// A character device to write to: /dev/null itself only when a mistake
// cannot replace it (as root, a copy of it in the working folder).
std::string Device() {
  if (geteuid() != 0) return "/dev/null";
  EXPECT_EQ(mknod("null-device", S_IFCHR | 0666, makedev(1, 3)), 0);
  return "null-device";
}

ProgramRun MarksBuild(const std::string& output) {
  // A tool that opened the pipe for writing would wait for a reader forever.
  return RunShellCommand("timeout 20 " + BuiltProgram("vesk-tool") + " marks-build marks.txt -o " + ShellQuote(output) +
                         " 2>&1");
}

}  // namespace

TEST(ToolOutput, WhatIsNotARegularFileOrIsTheInputIsRefusedUntouched) {
  WriteTextFile("marks.txt", "100 1 0\n");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  fs::create_directory("folder");
  fs::create_symlink("nowhere", "dangling");
  fs::create_symlink("loop", "loop");
  fs::create_symlink("marks.txt", "text-link");
  fs::create_hard_link("marks.txt", "text-hard-link");
  const std::string device = Device();
  const std::string notAFile = ": is not a regular file (a device, pipe or socket)\n";
  const std::string sameFile = ": is the same file as the input marks.txt; write the output to another file\n";
  const struct {
    std::string output;
    std::string says;
  } cases[] = {
      {device, device + notAFile},
      {"pipe", "pipe" + notAFile},
      {"folder", "folder: is a folder, not a file\n"},
      {"dangling", "dangling: is a link that cannot be followed (No such file or directory)\n"},
      {"loop", "loop: is a link that cannot be followed (Too many levels of symbolic links)\n"},
      {"marks.txt", "marks.txt" + sameFile},
      {"text-link", "text-link" + sameFile},
      {"text-hard-link", "text-hard-link" + sameFile},
  };
  const std::map<std::string, std::string> before = Listing();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const ProgramRun run = MarksBuild(c.output);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, c.says);
    EXPECT_EQ(Listing(), before);
  }
  EXPECT_TRUE(fs::is_character_file(device));
}

TEST(ToolOutput, AFileIsReplacedWholeAndALinkLeadsToTheNewFile) {
  const std::string marks = [] {
    const std::vector<uint8_t> bytes = EncodeMarks({MakeMark(100, 1)});
    return std::string(bytes.begin(), bytes.end());
  }();
  WriteTextFile("marks.txt", "100 1 0\n");
  WriteTextFile("earlier.bin", "earlier");
  fs::permissions("earlier.bin", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteTextFile("linked.bin", "linked");
  fs::create_symlink("linked.bin", "link");
  fs::create_directory("sub");
  fs::create_symlink("../linked.bin", "sub/link");  // relative to its own folder
  const mode_t mask = umask(0);
  umask(mask);

  for (const char* output : {"new.bin", "earlier.bin", "link", "sub/link"}) {
    SCOPED_TRACE(output);
    const ProgramRun run = MarksBuild(output);
    ASSERT_EQ(run.status, 0) << run.output;
  }
  std::map<std::string, std::string> expected = {
      {"marks.txt", "file " + std::to_string(0666 & ~mask) + ": 100 1 0\n"},
      {"new.bin", "file " + std::to_string(0666 & ~mask) + ": " + marks},  // the permissions of a new file
      {"earlier.bin", "file " + std::to_string(0640) + ": " + marks},      // the replaced file's
      {"linked.bin", "file " + std::to_string(0666 & ~mask) + ": " + marks},
      {"link", "link to linked.bin"},
      {"sub", "type " + std::to_string(static_cast<int>(fs::file_type::directory))},
  };
  EXPECT_EQ(Listing(), expected);  // no temporary file left
  EXPECT_EQ(fs::read_symlink("sub/link"), "../linked.bin");
  EXPECT_EQ(std::distance(fs::directory_iterator("sub"), fs::directory_iterator()), 1);
}

// A write that fails half-way (here no file may grow beyond 16 bytes) keeps
// the earlier file and leaves nothing of the attempt.
TEST(ToolOutput, AWriteThatFailsKeepsTheEarlierFileAndLeavesNothing) {
  V2DWriter earlier, later;
  earlier.Add("one", 0, std::vector<uint8_t>(50, 1));
  later.Add("two", 1, std::vector<uint8_t>(80, 2));
  ASSERT_TRUE(earlier.Save("pictures.v2d"));
  const std::map<std::string, std::string> before = Listing();
  rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const rlimit small = {16, old.rlim_max};
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string why;
  const bool saved = later.Save("pictures.v2d", &why);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, handler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(why, "cannot write pictures.v2d: File too large");
  EXPECT_EQ(Listing(), before);
}

// The model, its material file and its texture are all read by an import.
TEST(ToolOutput, AnImportIsNotWrittenOverAFileItReads) {
  const uint8_t red[3] = {230, 20, 20};
  WriteQuadrantPng("skin.png", 8, 8, red, red, red, red);
  WriteTexturedQuadObj(".", "quad", "skin.png");
  fs::create_symlink("quad.obj", "model-link");
  const std::map<std::string, std::string> before = Listing();
  for (const char* output : {"quad.obj", "quad.mtl", "skin.png", "model-link"}) {
    SCOPED_TRACE(output);
    const ProgramRun run = VeskTool(std::string("import quad.obj -o ") + output);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(std::string(output) + ": is the same file as the input "), std::string::npos)
        << run.output;
    EXPECT_EQ(Listing(), before);
  }
}
