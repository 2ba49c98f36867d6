/*
 * Runs vesk-tool's marks-dump, marks-build and config-info as child processes and judges them only
 * by exit status, printed text and the files left behind. A marks file written with WriteMarksFile
 * must dump to text and build back to the same bytes. Bad text, a truncated binary and inputs that
 * are not regular files are refused with exit status 1, naming the file and the line, byte or
 * reason, without touching an existing output. A missing required argument gives status 2.
 */
#include <gtest/gtest.h>

#include "support/RunProgram.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ScratchDir.h"
#include "tools/authoring/MarksWriter.h"

namespace {
// Stderr is merged into the captured output so the tests can search error messages and normal
// output the same way.
ProgramRun RunTool(const std::string& arguments) {
  const std::string command = BuiltProgram("vesk-tool") + " " + arguments + " 2>&1";
  return RunShellCommand(command);
}

}  // namespace

TEST(MarksTool, DumpAndBuildRoundTripExactly) {
  ScratchDir dir;
  // The three marks cover a large position, a small one and all zeros; only the second gets an fft
  // block below.
  std::vector<ScriptMark> marks = {MakeMark(1234567, 2), MakeMark(10, 90), MakeMark(0, 0)};
  marks[1].fft.hasFftData = 3;
  // Each fft value is 1/(i+3) - 0.1, so the first is 1/3 - 0.1 = 0.2333333, the text the dump is
  // expected to print after "10 90 3".
  for (int i = 0; i < kFftValues; ++i) marks[1].fft.fftData[i] = 1.0f / (i + 3) - 0.1f;
  std::string error;
  ASSERT_TRUE(WriteMarksFile(dir / "a.bin", marks, error));

  const ProgramRun dump = RunTool("marks-dump " + ShellQuote(dir / "a.bin"));
  ASSERT_EQ(dump.status, 0) << dump.output;
  // The leading and trailing newlines make this match a whole line of the dump, not the tail of a
  // longer number.
  EXPECT_NE(dump.output.find("\n1234567 2 0 -1\n"), std::string::npos) << dump.output;
  EXPECT_NE(dump.output.find("\n10 90 3 0.2333333"), std::string::npos);
  // The dump text is fed back unchanged, so the round trip depends only on the tool's own text
  // format.
  std::ofstream(dir / "a.txt") << dump.output;

  const ProgramRun build = RunTool("marks-build " + ShellQuote(dir / "a.txt") + " -o " + ShellQuote(dir / "b.bin"));
  ASSERT_EQ(build.status, 0) << build.output;
  // Byte equality with the file WriteMarksFile made shows that parsing the dumped floats loses no
  // bits.
  EXPECT_EQ(FileBytes(dir / "b.bin"), FileBytes(dir / "a.bin"));
}

TEST(MarksTool, BadInputNamesFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"# marks\n100 1 0\n100 x 0\n", "a.txt:3: action 'x'"},
      {"100 1\n", "a.txt:1: a mark needs"},
      {"4294967296 1 0\n", "a.txt:1: position"},
      {"100 1 1 0.5 0.25\n", "a.txt:1: a mark with an fft block needs 512 fft values, not 2"},
      {"100 1 0 -1 7\n", "a.txt:1: a mark without an fft block"},
  };
  ScratchDir dir;
  // Every case below fails, and each must leave this earlier output byte for byte.
  std::ofstream(dir / "b.bin") << "previous";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(dir / "a.txt") << c.text;
    const ProgramRun r = RunTool("marks-build " + ShellQuote(dir / "a.txt") + " -o " + ShellQuote(dir / "b.bin"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(FileBytes(dir / "b.bin"), "previous");
  }
  // Thirteen zero bytes cannot form only whole records, so the dump must stop and name the byte
  // where the last record breaks off.
  std::ofstream(dir / "cut.bin") << std::string(13, '\0');
  const ProgramRun cut = RunTool("marks-dump " + ShellQuote(dir / "cut.bin"));
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.output.find("cut.bin: byte 9: the last record is incomplete"), std::string::npos) << cut.output;
  // Without -o there is nowhere to build to, which is a usage error with status 2, not a refusal
  // with status 1.
  EXPECT_EQ(RunTool("marks-build " + ShellQuote(dir / "a.txt")).status, 2);
}

TEST(ConfigTool, PrintsTheValuesAndTheKeysNotFound) {
  ScratchDir dir;
  // The file sets only four keys, so the tool is expected to list the remaining ones it looked for
  // under "keys not found".
  std::ofstream(dir / "Config.ini") << "KEYBOARD: 1\nUSEMP3: 2\nMP3STARTSECONDS: 30.9\nMP3: \"x.mp3\"\n";
  const ProgramRun r = RunTool("config-info " + ShellQuote(dir / "Config.ini"));
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* expected :
       {"KEYBOARD:         keyboard recording on\n", "USEMP3:           music off\n", "start 30 seconds\n",
        "music file \"escena/vesk.v3d\" (the line names \"x.mp3\")\n", "keys not found: RENDERACTIONS: LOADACTIONS: SAVEACTIONS: MP3STARTOFFSET:\n"})
    EXPECT_NE(r.output.find(expected), std::string::npos) << expected << "\n" << r.output;

  // A missing Config.ini is reported with status 1, and the message says the show would fall back
  // to its defaults.
  const ProgramRun missing = RunTool("config-info " + ShellQuote(dir / "none.ini"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("none.ini: No such file or directory; the show would run with every default"), std::string::npos);
}

// Each tool reading a show file, with a folder, a named pipe and a device
// in place of the file: refused at once, with the reason, exit status 1.
TEST(MarksTool, ToolsRefuseWhatIsNotAFile) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "folder");
  // The named pipe has no writer, so a tool that tried to read it would block; the test passes
  // only if the file type is checked first.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  const struct {
    std::string input;
    const char* reason;
  } inputs[] = {{dir / "folder", "is a folder, not a file"},
                {dir / "pipe", "is not a regular file"},
                {"/dev/zero", "is not a regular file"}};
  for (const char* command : {"marks-dump '%s'", "marks-build '%s' -o out.bin", "config-info '%s'",
                              "v2d-info '%s'", "scene-info '%s'"}) {
    for (const auto& in : inputs) {
      char arguments[1024];
      // Each command template has one %s, filled with the input path; the single quotes around it
      // survive spaces in the scratch path.
      std::snprintf(arguments, sizeof arguments, command, in.input.c_str());
      SCOPED_TRACE(arguments);
      // Running inside dir means the relative out.bin of marks-build would land there, where the
      // check below looks for it.
      const ProgramRun run = RunShellCommand("cd '" + dir.Path() + "' && " + VESK_BINARY_DIR + "/vesk-tool " +
                                             arguments + " 2>&1");
      EXPECT_EQ(run.status, 1) << run.output;
      EXPECT_NE(run.output.find(in.input + ": " + in.reason), std::string::npos) << run.output;
      // Even the build that is refused must not create its output.
      EXPECT_FALSE(std::filesystem::exists(dir / "out.bin"));
    }
  }
}

// A text with no marks builds an empty marks file (the empty buffer once
// reached fwrite as a null pointer).
TEST(MarksTool, BuildsAnEmptyFileFromATextWithoutMarks) {
  ScratchDir dir;
  std::ofstream(dir / "none.txt") << "# nothing yet\n\n";
  // The input holds only a comment and a blank line, so the build sees zero marks.
  const ProgramRun run = RunTool("marks-build '" + (dir / "none.txt") + "' -o '" + (dir / "none.bin") + "'");
  EXPECT_EQ(run.status, 0) << run.output;
  // The whole output must be the one summary line, so no warning may be printed on the empty case.
  EXPECT_EQ(run.output, dir / "none.bin" + ": 0 marks\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "none.bin"));
  EXPECT_EQ(std::filesystem::file_size(dir / "none.bin"), 0u);
}
