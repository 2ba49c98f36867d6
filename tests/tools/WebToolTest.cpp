// vesk-tool web: the browser player's folder with the show packed for it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "support/RunProgram.h"
#include "support/ScratchDir.h"
#include "tools/AuthorFiles.h"

namespace fs = std::filesystem;

namespace {

// Each player file holds its own name as its bytes, so a copied file can be checked by comparing
// its content with its name, as the vesk.wasm check does.
class WebTool : public testing::Test {
 protected:
  // A player folder as scripts/build-web.sh leaves it, and a small show
  // with a nested file and a name that JSON must escape.
  void SetUp() override {
    fs::create_directories(scratch / "player");
    for (const char* name : {"index.html", "vesk-page.js", "vesk.js", "vesk.wasm", "libraries.txt"})
      WriteTextFile(scratch / (std::string("player/") + name), name);
    fs::create_directories(scratch / "show/escena/deep");
    // files is also the expected unpacking. The binary entry needs its explicit length of 9 to
    // keep its zero bytes, and the empty file checks an entry of size 0.
    files = {{"escena/Config.ini", "[config]\n"},
             {"escena/deep/a \"quoted\" name.v2d", std::string("\0\1\2binary", 9)},
             {"escena/empty.dat", ""},
             {"escena/vesk.v3d", std::string(70000, 'x')}};
    for (const auto& [name, bytes] : files) WriteTextFile(scratch / ("show/" + name), bytes);
  }

  ProgramRun Web(const std::string& arguments) {
    // Every run is pointed at the scratch player folder, after the arguments a case gives.
    return VeskTool("web " + arguments + " --player " + ShellQuote(scratch / "player"));
  }

  ScratchDir scratch;
  std::map<std::string, std::string> files;
};

// show.json lists every file with where it lies in show.data, and the
// data's size and CRC-32; the player's files are copied beside them.
TEST_F(WebTool, PacksEveryFileWhereItsListSaysWithTheDataChecksum) {
  const ProgramRun run = Web(ShellQuote(scratch / "show") + " -o " + ShellQuote(scratch / "web"));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(FileBytes(scratch / "web/vesk.wasm"), "vesk.wasm");
  const std::string data = FileBytes(scratch / "web/show.data");
  const std::string list = FileBytes(scratch / "web/show.json");

  // Matches one list entry. The path group accepts backslash escapes, so a name holding an escaped
  // quote still matches as a whole.
  const std::regex entry(R"re(\{"path": "((?:[^"\\]|\\.)*)", "offset": (\d+), "size": (\d+)\})re");
  std::map<std::string, std::string> unpacked;
  for (std::sregex_iterator it(list.begin(), list.end(), entry), end; it != end; ++it) {
    // Only escaped quotes are undone, the one escape these file names need.
    const std::string name = std::regex_replace((*it)[1].str(), std::regex(R"(\\")"), "\"");
    // Each entry's offset and size cut its bytes out of show.data, so a misplaced entry shows as a
    // mismatch against files.
    unpacked[name] = data.substr(std::stoul((*it)[2]), std::stoul((*it)[3]));
  }
  EXPECT_EQ(unpacked, files);
  // crc32(0L, Z_NULL, 0) gives zlib's starting value; crc32_z then takes the whole of show.data in
  // one call.
  const uLong crc = crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), data.size());
  // The trailing comma makes the number match whole, so a size of 7000 would not pass for 70000.
  EXPECT_NE(list.find("\"size\": " + std::to_string(data.size()) + ","), std::string::npos) << list;
  EXPECT_NE(list.find("\"crc32\": " + std::to_string(crc) + ","), std::string::npos) << list;
}

TEST_F(WebTool, RefusesWhatItCannotPackAndSaysWhy) {
  // Without vesk.wasm the player folder is incomplete. The later cases still expect their own
  // message, not this one.
  fs::remove(scratch / "player/vesk.wasm");
  const std::string out = " -o " + ShellQuote(scratch / "web");
  struct Case {
    std::string arguments;
    // 2 marks a missing argument, 1 a folder that cannot be used.
    int status;
    const char* says;
  } cases[] = {
      {ShellQuote(scratch / "show") + out, 1, "no browser player in"},
      {ShellQuote(scratch / "nowhere") + out, 1, "holds no escena/ folder"},
      {ShellQuote(scratch / "show"), 2, "no output folder given"},
      {out, 2, "no show folder given"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Web(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
  }
  // None of the refused runs leaves a show.data behind.
  EXPECT_FALSE(fs::exists(scratch / "web/show.data"));
}

}  // namespace
