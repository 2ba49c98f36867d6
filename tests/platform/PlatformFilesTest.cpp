// Files through the platform layer: UTF-8 names, binary bytes, the safe
// save's rename, change stamps and private temporary folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/VKL_FileCase.h"
#include "platform/VKL_FileStamp.h"
#include "platform/VKL_FileWrite.h"
#include "platform/VKL_PathInfo.h"
#include "platform/VKL_Paths.h"
#include "platform/VKL_RegularFile.h"
#include "platform/VKL_TempFolder.h"
#include "support/ScopedVariable.h"

namespace fs = std::filesystem;

namespace {
// Line ends and a zero byte: a text-mode write or read would change them.
const std::string kBytes("a\nb\r\n\0z\r", 8);

// Reads at most 64 bytes, enough for every file here; a refusal comes back as text starting
// "refused: ", so a failed comparison shows the reason.
std::string ReadThroughPlatform(const std::string& path) {
  FileRefusal refusal;
  FILE* file = OpenRegularFile(path.c_str(), 1 << 20, &refusal);
  if (!file) return std::string("refused: ") + refusal.text;
  std::string bytes(64, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  return bytes;
}

// Binary mode, so the text reaches the file without line-end changes.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
}  // namespace

TEST(PlatformFiles, AUtf8NameIsWrittenInBinaryReadBackAndListed) {
  const std::string folder = "Ñandú";
  const std::string name = "Wörter-音楽.BIN";
  // std::filesystem gets PathFromUtf8, so the UTF-8 name makes the same folder the platform calls
  // open.
  ASSERT_TRUE(fs::create_directory(PathFromUtf8(folder)));
  const std::string path = folder + "/" + name;

  // A negative descriptor means failure, with errno giving the cause.
  const int fd = CreateBinaryFile(path.c_str());
  ASSERT_GE(fd, 0) << std::strerror(errno);
  EXPECT_EQ(WriteAll(fd, reinterpret_cast<const uint8_t*>(kBytes.data()), kBytes.size()), 0);
  EXPECT_EQ(CloseFile(fd), 0);
  EXPECT_EQ(ReadThroughPlatform(path), kBytes);
  // The stamp's size must equal the 8 bytes written, so no line end was added or dropped.
  EXPECT_EQ(StampOf(path.c_str()).size, static_cast<int64_t>(kBytes.size()));

  const std::string streamed = folder + "/ß-stream.bin";
  // The second route in: a stdio stream opened "wb" and flushed to disk.
  FILE* stream = OpenFileStream(streamed.c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(std::fwrite(kBytes.data(), 1, kBytes.size(), stream), kBytes.size());
  EXPECT_EQ(FlushToDisk(stream), 0);
  std::fclose(stream);
  EXPECT_EQ(ReadThroughPlatform(streamed), kBytes);

  std::vector<std::string> listed;
  for (const fs::directory_entry& entry : fs::directory_iterator(PathFromUtf8(folder)))
    listed.push_back(Utf8FromPath(entry.path().filename()));
  EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(), "ß-stream.bin"), listed.end());

  // The show's names are case-blind in A-Z; the other letters stay as written.
  char resolved[256];
  // The typed name differs from the file only in W against w and BIN against bin; ö and 音楽 are
  // written the same.
  const std::string typed = folder + "/wörter-音楽.bin";
  ASSERT_TRUE(ResolveFileNameCase(typed.c_str(), resolved, sizeof resolved));
#ifdef _WIN32
  EXPECT_EQ(std::string(resolved), typed);  // Windows' names are case-blind: that path is the file
#else
  // Elsewhere the name comes back as stored, with Wörter and .BIN as created.
  EXPECT_EQ(std::string(resolved), path);
#endif
}

TEST(PlatformFiles, RenameReplacesTheTargetAndAFailedOneKeepsIt) {
  WriteText("target", "old");
  WriteText("saving", "new");
  // RenameFile gives 0 on success and an errno value on failure, as the ENOENT checks below show.
  EXPECT_EQ(RenameFile("saving", "target"), 0);
  EXPECT_EQ(ReadThroughPlatform("target"), "new");
  EXPECT_FALSE(fs::exists("saving"));

  // The source went away with the first rename, so a second one fails with ENOENT.
  EXPECT_EQ(RenameFile("saving", "target"), ENOENT);
  // A missing target folder also gives ENOENT and leaves the file where it was.
  EXPECT_EQ(RenameFile("target", "no-folder/target"), ENOENT);
  EXPECT_EQ(ReadThroughPlatform("target"), "new");

  EXPECT_EQ(RemoveFile("target"), 0);
  // The second removal finds nothing and reports ENOENT.
  EXPECT_EQ(RemoveFile("target"), ENOENT);
}

// The new contents go into a file beside the target that is renamed over
// it: afterwards the folder holds the target alone, with its permissions;
// after a failure, what it held before.
TEST(PlatformFiles, ReplacingAFileLeavesTheNewContentsAndNothingElse) {
  fs::create_directory("out");
  WriteText("out/target", "old");
  // A mode without read for others, so a replacement that took a new file's default mode would
  // show.
  const fs::perms kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions("out/target", kept);
  EXPECT_EQ(ReplaceFileContents("out/target", kBytes.data(), kBytes.size()), 0);
  EXPECT_EQ(ReadThroughPlatform("out/target"), kBytes);
#ifndef _WIN32
  EXPECT_EQ(fs::status("out/target").permissions(), kept);  // Windows keeps only a read-only flag
#endif
  fs::create_directory("out/folder");
  // A folder cannot take file contents; any nonzero error is accepted.
  EXPECT_NE(ReplaceFileContents("out/folder", "x", 1), 0);
  // A target in a missing folder gives ENOENT.
  EXPECT_EQ(ReplaceFileContents("missing/target", "x", 1), ENOENT);
  // The listing proves neither failure left a temporary file beside the target.
  std::vector<std::string> listed;
  for (const fs::directory_entry& entry : fs::directory_iterator("out"))
    listed.push_back(entry.path().filename().string());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"folder", "target"}));
  EXPECT_TRUE(fs::is_empty("out/folder"));
}

TEST(PlatformFiles, InspectingAPathTellsWhatItIsAndWhichFileItNames) {
  WriteText("file", "x");
  WriteText("other", "x");
  // A hard link is a second name for the same file: its volume and file identity must equal the
  // first name's, while a different file with equal contents must differ.
  fs::create_hard_link("file", "second name");
  fs::create_directory("folder");
  const PathInfo file = InspectPath("file"), second = InspectPath("second name"), other = InspectPath("other");
  EXPECT_EQ(file.kind, PathKind::RegularFile);
  EXPECT_EQ(file.target, "file");
  EXPECT_EQ(second.kind, PathKind::RegularFile);
  EXPECT_TRUE(second.volume == file.volume && second.file == file.file);
  EXPECT_FALSE(other.volume == file.volume && other.file == file.file);
  EXPECT_EQ(InspectPath("folder").kind, PathKind::Folder);
  EXPECT_EQ(InspectPath("missing").kind, PathKind::Missing);
  // A path under a missing folder is also Missing, not an error.
  EXPECT_EQ(InspectPath("missing/deeper").kind, PathKind::Missing);
#ifdef _WIN32
  EXPECT_EQ(InspectPath("NUL").kind, PathKind::Special);
#else
  // The null device is neither a regular file nor a folder.
  EXPECT_EQ(InspectPath("/dev/null").kind, PathKind::Special);
#endif
}

// Live reload compares stamps: a rewrite of the same size a millisecond
// later must show.
TEST(PlatformFiles, StampsTellSizeAndAnyChangeOfTheWriteTime) {
  // Size -1 marks a missing file.
  EXPECT_EQ(StampOf("missing").size, -1);
  WriteText("marks", "1234");
  const auto written = fs::last_write_time("marks");
  const FileStamp before = StampOf("marks");
  EXPECT_EQ(before.size, 4);
  EXPECT_EQ(StampOf("marks"), before);
  // Only the write time moves, by 1 ms, with the size unchanged; the stamp must still differ.
  fs::last_write_time("marks", written + std::chrono::milliseconds(1));
  EXPECT_NE(StampOf("marks"), before);
  EXPECT_EQ(StampOf("marks").size, 4);
}

TEST(PlatformFiles, TemporaryFoldersAreNewAndPrivate) {
#ifndef _WIN32
  // POSIX takes TMPDIR; Windows its own per-user folder.
  const std::string tmp = Utf8FromPath(fs::absolute("tmp ü"));
  // A TMPDIR with a space and ü checks that the folder name passes through as UTF-8.
  fs::create_directory(PathFromUtf8(tmp));
  const ScopedVariable variable("TMPDIR", tmp);
#endif
  const std::string first = MakePrivateTempFolder("vesk-show-");
  const std::string second = MakePrivateTempFolder("vesk-show-");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  // Two calls with the same prefix must give two different folders.
  EXPECT_NE(first, second);
  for (const std::string& folder : {first, second}) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(fs::is_empty(PathFromUtf8(folder)));
#ifndef _WIN32
    EXPECT_EQ(folder.rfind(tmp + "/vesk-show-", 0), 0u);
    EXPECT_GT(folder.size(), (tmp + "/vesk-show-").size());  // a random part follows
    // owner_all alone is mode 0700: no access for group or others.
    EXPECT_EQ(fs::status(PathFromUtf8(folder)).permissions(), fs::perms::owner_all);
#endif
  }
  // fs::remove deletes only empty folders, which these still are.
  for (const std::string& folder : {first, second}) fs::remove(PathFromUtf8(folder));
}
