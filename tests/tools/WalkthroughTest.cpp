// Runs the commands of the README's "Make your own show" walkthrough on
// small files and checks that the show they make loads without a notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScratchDir.h"
#include "tools/AuthorFiles.h"

namespace fs = std::filesystem;

namespace {

// The commands of the walkthrough's first code block.
std::vector<std::string> WalkthroughCommands() {
  std::ifstream readme(std::string(VESK_SOURCE_DIR) + "/README.md");
  std::vector<std::string> commands;
  bool inSection = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("## ", 0) == 0) {
      if (inSection) break;
      inSection = line == "## Make your own show";
      continue;
    }
    if (!inSection) continue;
    if (line.rfind("    build/", 0) == 0) {
      commands.push_back(line.substr(4));
    } else if (!commands.empty()) {
      break;
    }
  }
  return commands;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(Walkthrough, TheReadmeCommandsMakeAShowThatLoadsWithoutANotice) {
  const std::vector<std::string> commands = WalkthroughCommands();
  ASSERT_EQ(commands.size(), 5u) << "the README's walkthrough changed";
  ScratchDir dir;
  const uint8_t orange[3] = {240, 140, 20}, teal[3] = {20, 160, 160};
  WriteQuadrantPng(dir / "hull.png", 64, 64, orange, teal, teal, orange);
  WriteTexturedQuadObj(dir.Path(), "spaceship", "hull.png");
  WriteQuadrantPng(dir / "logo.png", 200, 100, orange, orange, teal, teal);
  WriteToneWav(dir / "song.wav", 4.5);

  for (std::string command : commands) {
    SCOPED_TRACE(command);
    if (Has(command, "--window")) continue;  // the interactive authoring session
    // Short and small, so the test stays quick.
    if (Has(command, "--capture")) command += " --seconds 2 --fps 10 --mode 160x120";
    command.replace(0, 6, std::string(VESK_BINARY_DIR) + "/");
    const ProgramRun run = RunShellCommand("cd " + dir.Path() + " && " + command + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    // Every loader's notice names a loading error or a file not found.
    EXPECT_FALSE(Has(run.output, "ERROR")) << run.output;
    EXPECT_FALSE(Has(run.output, "Not Found")) << run.output;
    EXPECT_FALSE(Has(run.output, "warning")) << run.output;
  }
  EXPECT_TRUE(fs::exists(dir / "myshow-video/frame000019.png"));
  EXPECT_TRUE(fs::exists(dir / "myshow-video/music.wav"));
}
