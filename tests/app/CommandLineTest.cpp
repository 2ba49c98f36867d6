/*
 * Tests the command-line parser by feeding it argument lists and capturing what it prints on
 * stdout and stderr. Each test checks the ParseResult (Run, Done or Error), the filled
 * CommandLine, and, for capture options, the separate CheckCaptureOptions pass. Options such as
 * --part and --frames parse to Run even without --capture, so only that later check rejects them.
 * Every parse error must be one stderr line starting with "vesk: ".
 */
#include "app/VKL_CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Holds the result, the filled line and both captured streams, so a test can inspect them after
// capturing has stopped.
struct Parsed {
  ParseResult result;
  CommandLine line;
  std::string out;
  std::string err;
};

// Takes args by value, so inserting the program name as argv[0] leaves the caller's list alone.
// Both streams are captured around exactly one ParseCommandLine call, so help, version and error
// text can be compared as strings.
Parsed Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "vesk");
  Parsed parsed;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  parsed.result = ParseCommandLine(static_cast<int>(args.size()), args.data(), parsed.line);
  parsed.out = testing::internal::GetCapturedStdout();
  parsed.err = testing::internal::GetCapturedStderr();
  return parsed;
}

TEST(CommandLine, NoArgumentsKeepsTheDialog) {
  const Parsed parsed = Parse({});
  EXPECT_EQ(parsed.result, ParseResult::Run);
  EXPECT_FALSE(parsed.line.skipDialog);
  EXPECT_TRUE(parsed.line.dataDir.empty());
}

TEST(CommandLine, ChoicesSkipTheDialog) {
  // Mode, window, loop and data are each choices the dialog would otherwise make, so any one of
  // them alone sets skipDialog.
  const Parsed parsed = Parse({"--mode", "1024x768", "--window", "--loop", "--data=show"});
  ASSERT_EQ(parsed.result, ParseResult::Run);
  EXPECT_TRUE(parsed.line.skipDialog);
  EXPECT_EQ(parsed.line.width, 1024);
  EXPECT_EQ(parsed.line.height, 768);
  EXPECT_TRUE(parsed.line.window);
  EXPECT_TRUE(parsed.line.loop);
  EXPECT_EQ(parsed.line.dataDir, "show");
  for (const char* alone : {"--window", "--loop"}) EXPECT_TRUE(Parse({alone}).line.skipDialog) << alone;
  const Parsed odd = Parse({"--mode=333X777"});  // any size, either x
  EXPECT_EQ(odd.line.width, 333);
  EXPECT_EQ(odd.line.height, 777);
}

TEST(CommandLine, DisplayAndSoundChoices) {
  const Parsed desktop = Parse({"--desktop"});
  EXPECT_TRUE(desktop.line.desktop);
  EXPECT_TRUE(desktop.line.skipDialog);
  // Presenting and latency are not choices the dialog makes: it stays.
  const Parsed sync = Parse({"--novsync", "--audio-offset", "-40"});
  ASSERT_EQ(sync.result, ParseResult::Run);
  EXPECT_TRUE(sync.line.novsync);
  EXPECT_EQ(sync.line.audioOffsetMs, -40);
  EXPECT_FALSE(sync.line.skipDialog);
  // The "=value" form parses like a separate argument, and an offset that is not given stays 0.
  EXPECT_EQ(Parse({"--audio-offset=120"}).line.audioOffsetMs, 120);
  EXPECT_EQ(Parse({}).line.audioOffsetMs, 0);
  EXPECT_FALSE(Parse({}).line.novsync);
  // The author's console neither skips the dialog nor is on by default; a
  // capture takes it along (closed).
  const Parsed author = Parse({"--author"});
  ASSERT_EQ(author.result, ParseResult::Run);
  EXPECT_TRUE(author.line.author);
  EXPECT_TRUE(author.line.capture.withConsole);
  EXPECT_FALSE(author.line.skipDialog);
  EXPECT_FALSE(Parse({}).line.author);
  // The back end: gl1 unless gles2 is asked for; the dialog stays.
  EXPECT_EQ(Parse({}).line.renderer, RendererKind::kGL1);
  const Parsed shaders = Parse({"--renderer", "gles2"});
  ASSERT_EQ(shaders.result, ParseResult::Run);
  EXPECT_EQ(shaders.line.renderer, RendererKind::kGLES2);
  EXPECT_FALSE(shaders.line.skipDialog);
  EXPECT_EQ(Parse({"--renderer=gl1"}).line.renderer, RendererKind::kGL1);
}

TEST(CommandLine, CaptureFramesArePngUnlessNoneIsChosen) {
  EXPECT_TRUE(Parse({"--capture", "out"}).line.capture.pngFrames);
  struct Case {
    std::vector<const char*> args;
    bool pngFrames;
  };
  // Where --frames sits relative to --capture does not matter, and the last --frames wins: the
  // third case ends on png.
  for (const Case& c : {Case{{"--capture", "out", "--frames", "none"}, false},
                        Case{{"--frames=none", "--capture", "out"}, false},
                        Case{{"--capture", "out", "--frames", "none", "--frames=png"}, true}}) {
    const Parsed parsed = Parse(c.args);
    ASSERT_EQ(parsed.result, ParseResult::Run) << parsed.err;
    // c.args[2] only labels a failing case, and every case has at least three arguments.
    EXPECT_EQ(parsed.line.capture.pngFrames, c.pngFrames) << c.args[2];
    EXPECT_TRUE(CheckCaptureOptions(parsed.line));
  }
  const Parsed bad = Parse({"--capture", "out", "--frames", "jpg"});
  EXPECT_EQ(bad.result, ParseResult::Error);
  // A value error quotes the rejected value and lists the accepted ones.
  EXPECT_EQ(bad.err, "vesk: bad value 'jpg' for --frames: expected png or none\n");
  // Like the other capture options, it needs --capture.
  const Parsed alone = Parse({"--frames", "none"});
  // CheckCaptureOptions reports on stderr after Parse's own capture has ended, so that report is
  // captured separately here.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CheckCaptureOptions(alone.line));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("go with --capture DIR"), std::string::npos);
}

TEST(CommandLine, APartIsTheKthOfNSpansAndChoosesTheSpanAlone) {
  // "3/4" means the third of four spans; the bad-input list rejects 0/2 and 3/2, so the index runs
  // from 1 to the count.
  const Parsed part = Parse({"--capture", "out", "--part", "3/4"});
  ASSERT_EQ(part.result, ParseResult::Run) << part.err;
  EXPECT_TRUE(part.line.capture.partGiven);
  EXPECT_EQ(part.line.capture.partIndex, 3);
  EXPECT_EQ(part.line.capture.partCount, 4);
  EXPECT_TRUE(CheckCaptureOptions(part.line));
  struct Case {
    std::vector<const char*> args;
    const char* message;
  };
  // Each case parses to Run, which shows these conflicts are found only by CheckCaptureOptions.
  // --part excludes --start and --seconds in either order.
  for (const Case& c :
       {Case{{"--capture", "out", "--part", "1/2", "--start", "3"}, "goes without --start and --seconds"},
        Case{{"--seconds", "2", "--capture", "out", "--part=2/2"}, "goes without --start and --seconds"},
        Case{{"--part", "1/2"}, "go with --capture DIR"}}) {
    const Parsed parsed = Parse(c.args);
    ASSERT_EQ(parsed.result, ParseResult::Run) << parsed.err;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CheckCaptureOptions(parsed.line)) << c.message;
    EXPECT_NE(testing::internal::GetCapturedStderr().find(c.message), std::string::npos) << c.message;
  }
}

TEST(CommandLine, HelpAndVersionAnswerAndStop) {
  const Parsed help = Parse({"--help"});
  EXPECT_EQ(help.result, ParseResult::Done);
  // Help must name every entry of kCommandOptions, so an option added to the table without help
  // text fails here.
  for (int i = 0; i < kCommandOptionCount; ++i)
    EXPECT_NE(help.out.find(kCommandOptions[i].name), std::string::npos) << kCommandOptions[i].name;
  const Parsed version = Parse({"--version"});
  EXPECT_EQ(version.result, ParseResult::Done);
  EXPECT_EQ(version.out, std::string("vesk ") + VESK_VERSION + "\n");
}

TEST(CommandLine, BadInputGivesOneLineAndAnError) {
  // The inputs cover missing values, bare words, the unsupported short "-h", malformed or
  // out-of-range sizes and offsets, "=value" on plain flags, and upper-case values, which shows
  // that values are matched case-sensitively.
  const std::vector<std::vector<const char*>> bad = {
      {"--bogus"},          {"show"},           {"-h"},           {"--mode"},
      {"--mode", "800"},    {"--mode", "x600"}, {"--mode", "0x600"}, {"--mode", "800x600x2"},
      {"--mode", "-8x6"},   {"--mode", "800x99999"}, {"--mode", "99999999999999999999x1"},
      {"--data"},           {"--data="},        {"--window=yes"},
      {"--audio-offset"},   {"--audio-offset", "x"}, {"--audio-offset", "12ms"}, {"--audio-offset", "20000"},
      {"--audio-offset="},  {"--desktop=1"},
      {"--renderer"},       {"--renderer", "gl2"}, {"--renderer", "GLES2"},
      {"--frames"},         {"--frames="},      {"--frames", "PNG"}, {"--frames", "nothing"},
      {"--part", "0/2"},    {"--part", "3/2"},  {"--part", "1/0"},  {"--part", "2"},
      {"--part", "a/b"},    {"--part", "1/2x"}, {"--part", "-1/2"}, {"--part", "1/"}, {"--part="},
  };
  for (const auto& args : bad) {
    const Parsed parsed = Parse(args);
    SCOPED_TRACE(args[0] + std::string(args.size() > 1 ? std::string(" ") + args[1] : ""));
    EXPECT_EQ(parsed.result, ParseResult::Error);
    ASSERT_FALSE(parsed.err.empty());
    // The first newline being the last character means the message is exactly one line.
    EXPECT_EQ(parsed.err.find('\n'), parsed.err.size() - 1);  // exactly one line
    // rfind with start position 0 equals 0 only when the message starts with "vesk: ".
    EXPECT_EQ(parsed.err.rfind("vesk: ", 0), 0u);
    EXPECT_TRUE(parsed.out.empty());
  }
}
}  // namespace
