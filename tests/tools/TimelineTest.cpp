/*
 * Builds a 4 s show folder whose music file is an MP3 placed after kMusicDataOffset zero bytes,
 * plus a marks file, then runs vesk-tool timeline on it. Drawing tests render the SVG with
 * rsvg-convert, read it back as packed RGB through libpng, and look for known colours in pixel
 * columns that XOf places at given seconds. Other tests check the tool's messages and exit status
 * for bad input, that the inputs stay byte-for-byte unchanged, and that a folder name of any bytes
 * still gives well-formed XML. Each test gets fresh scratch folders from the fixture.
 */
#include <expat.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture/VKL_PngWriter.h"
#include "engine/VKL_Config.h"
#include "support/PngFile.h"
#include "support/RunProgram.h"
#include "support/ScratchDir.h"
#include "tools/vesk-tool/TimelinePlan.h"
#include "tools/authoring/MarksWriter.h"
#include "tools/authoring/Mp3Encoder.h"

namespace {

// Width the rendered picture must have; XOf spreads the show's seconds over it between the left
// and right margins.
constexpr int kWidth = 1920;
// Length of the show that SetUp encodes; XOf maps 0 s to the left end of the timeline and this to
// the right end.
constexpr double kShowSeconds = 4.0;
// 44100 stereo frames of two 16-bit samples each, so a mark one second in sits at audio byte
// 176400.
constexpr uint32_t kBytesPerSecond = 44100 * 4;

struct Rgb {
  int r, g, b;
};

// A decoded picture as rows of 3-byte RGB pixels with no padding between rows, matching the zero
// row stride that Render asks libpng for.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // No bounds check: x must lie in 0..width-1 and y in 0..height-1.
  Rgb At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

// Each channel may differ by up to 29, enough to accept antialiased edges; e.g. {200, 50, 50} is
// near the cut colour {0xd6, 0x27, 0x28}, the differences being 14, 11 and 10.
bool Near(Rgb a, Rgb b) { return std::abs(a.r - b.r) < 30 && std::abs(a.g - b.g) < 30 && std::abs(a.b - b.b) < 30; }

// Linear map of seconds onto the drawable span: 0 s lands on kTimelineLeft, kShowSeconds on kWidth
// - kTimelineRight, and 2 s halfway between; the cast truncates toward zero.
int XOf(double seconds) {
  return static_cast<int>(kTimelineLeft + seconds / kShowSeconds * (kWidth - kTimelineLeft - kTimelineRight));
}

// The rows of the columns near x (2 pixels either side) with a pixel that matches.
template <typename Match>
std::vector<int> RowsWhere(const Picture& p, double seconds, Match match) {
  // Rows come out ascending and each at most once, so front() is the topmost match.
  std::vector<int> rows;
  const int x = XOf(seconds);
  for (int y = 0; y < p.height; ++y)
    for (int dx = -2; dx <= 2; ++dx)
      if (match(p.At(x + dx, y))) {
        rows.push_back(y);
        // Stop at the first matching column so a row is not listed once per column.
        break;
      }
  return rows;
}

std::vector<int> RowsWith(const Picture& p, double seconds, Rgb colour) {
  return RowsWhere(p, seconds, [&](Rgb c) { return Near(c, colour); });
}

// Empty when `xml` is well-formed XML, else the parser's complaint.
std::string XmlProblem(const std::string& xml) {
  // The document goes in as one final chunk, so an unclosed element is reported as well as a bad
  // character.
  const XML_Parser parser = XML_ParserCreate(nullptr);
  std::string problem;
  if (XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) != XML_STATUS_OK)
    problem = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
              std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
              std::to_string(XML_GetCurrentColumnNumber(parser));
  // Freed on both paths, after the error details have been read from it.
  XML_ParserFree(parser);
  return problem;
}

// Looks for the renderer on the shell's path; the drawing tests skip without it.
bool HasRsvg() { return std::system("command -v rsvg-convert >/dev/null 2>&1") == 0; }

Picture Render(const std::string& svg, const std::string& png) {
  Picture p;
  // Paths are wrapped in single quotes for the shell; a failed render is recorded, but reading
  // still goes on.
  const ProgramRun run = RunShellCommand("rsvg-convert -o '" + png + "' '" + svg + "' 2>&1");
  EXPECT_EQ(run.status, 0) << run.output;
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  // On any read failure the Picture has width 0, so the callers' width assertion fails instead of
  // indexing an empty buffer.
  if (!png_image_begin_read_from_file(&image, png.c_str())) return p;
  // Asks libpng to convert to 8-bit RGB whatever the file holds.
  image.format = PNG_FORMAT_RGB;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed one after another, as Picture::At expects.
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return {};
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  return p;
}

// A 4 s show: 2 s of silence, then 2 s of a loud tone; a cut to scene 1 at
// 1 s and back to scene 0 at 3 s, a camera change at 2 s.
class Timeline : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(show / "escena");
    // Interleaved stereo: 4 s × 44100 frames × 2 channels = 352800 samples, all silent to start.
    std::vector<int16_t> pcm(static_cast<size_t>(kShowSeconds * 44100) * 2, 0);
    // f counts frames, from size/4 = 88200 (2 s) up to size/2 = 176400 (4 s), writing the same 440
    // Hz sample to both channels of frame f.
    for (size_t f = pcm.size() / 4; f < pcm.size() / 2; ++f)
      pcm[2 * f] = pcm[2 * f + 1] = static_cast<int16_t>(26000 * std::sin(f * 2 * 3.14159265 * 440 / 44100));
    std::vector<uint8_t> mp3;
    std::string error;
    // The frame count is half the sample count, one frame per stereo pair.
    ASSERT_TRUE(EncodeMp3(pcm.data(), pcm.size() / 2, Mp3EncodeSettings{}, mp3, error)) << error;
    // The MP3 is placed after kMusicDataOffset zero bytes in vesk.v3d.
    std::vector<uint8_t> file(kMusicDataOffset, 0);
    file.insert(file.end(), mp3.begin(), mp3.end());
    std::ofstream(show / "escena/vesk.v3d", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    // Mark positions are audio byte offsets, so these land at 1, 2 and 3 s.
    ASSERT_TRUE(WriteMarksFile(show / "escena/actions.bin",
                               {MakeMark(1 * kBytesPerSecond, 1), MakeMark(2 * kBytesPerSecond, 44),
                                MakeMark(3 * kBytesPerSecond, 0)},
                               error))
        << error;
  }

  // stderr is merged into the output so the tool's messages can be matched.
  ProgramRun Tool(const std::string& arguments) {
    return RunShellCommand(std::string(VESK_BINARY_DIR) + "/vesk-tool timeline " + arguments + " 2>&1");
  }

  // show holds the input folder filled by SetUp; out receives the SVG and PNG files.
  ScratchDir show, out;
};

}  // namespace

TEST_F(Timeline, DrawsWaveformMarksAndSceneSpansWhereTheyHappen) {
  if (!HasRsvg()) GTEST_SKIP() << "rsvg-convert is not installed";
  const ProgramRun run = Tool(show.Path() + " -o " + (out / "t.svg"));
  ASSERT_EQ(run.status, 0) << run.output;
  const Picture p = Render(out / "t.svg", out / "t.png");
  // A width of 1920 also confirms Render read the PNG, since a failed read leaves 0.
  ASSERT_EQ(p.width, kWidth);
  // The colours of scene cuts, cameras, scenes 0 and 1 and the waveform.
  const Rgb cut = {0xd6, 0x27, 0x28}, camera = {0x1f, 0x77, 0xb4};
  const Rgb scene0 = {0xa6, 0xce, 0xe3}, scene1 = {0xb2, 0xdf, 0x8a}, wave = {0x56, 0x60, 0x70};
  struct Case {
    double seconds;
    bool cut, camera, scene0, scene1;
  } cases[] = {
      {0.5, false, false, true, false}, {1.0, true, false, false, false}, {1.5, false, false, false, true},
      {2.0, false, true, false, true},  {2.5, false, false, false, true}, {3.0, true, false, false, false},
      {3.5, false, false, true, false},
  };
  // Each case says which colours must and must not appear within 2 pixels of that time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(!RowsWith(p, c.seconds, cut).empty(), c.cut);
    EXPECT_EQ(!RowsWith(p, c.seconds, camera).empty(), c.camera);
    // Next to a cut both spans meet; away from it only the current scene shows.
    if (c.cut) continue;
    EXPECT_EQ(!RowsWith(p, c.seconds, scene0).empty(), c.scene0);
    EXPECT_EQ(!RowsWith(p, c.seconds, scene1).empty(), c.scene1);
  }
  // The waveform is a flat line in the silence and tall in the tone.
  EXPECT_LE(RowsWith(p, 0.5, wave).size(), 3u);
  EXPECT_LE(RowsWith(p, 1.5, wave).size(), 3u);
  EXPECT_GE(RowsWith(p, 2.5, wave).size(), 50u);
  EXPECT_GE(RowsWith(p, 3.5, wave).size(), 50u);
}

TEST_F(Timeline, WithACaptureShowsItsFramesAndTheirBrightness) {
  if (!HasRsvg()) GTEST_SKIP() << "rsvg-convert is not installed";
  ScratchDir capture;
  const Rgb dark = {120, 20, 20}, bright = {40, 220, 40};
  // At 10 frames per second, frames 0-19 cover 0-2 s and 20-39 cover 2-4 s, so the thumbnails at 1
  // s are dark and at 3 s bright.
  for (int n = 0; n < 40; ++n) {
    const Rgb c = n < 20 ? dark : bright;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 128 * 96; ++i) pixels.insert(pixels.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
    char name[32];
    std::snprintf(name, sizeof name, "frame%06d.png", n);
    ASSERT_TRUE(WritePng((capture / name).c_str(), pixels.data(), 128, 96, 3, false));
  }
  const ProgramRun run = Tool(show.Path() + " -o " + (out / "t.svg") + " --capture " + capture.Path() + " --fps 10");
  ASSERT_EQ(run.status, 0) << run.output;
  const Picture p = Render(out / "t.svg", out / "t.png");
  ASSERT_EQ(p.width, kWidth);
  EXPECT_FALSE(RowsWith(p, 1.0, dark).empty());
  EXPECT_TRUE(RowsWith(p, 1.0, bright).empty());
  EXPECT_FALSE(RowsWith(p, 3.0, bright).empty());
  EXPECT_TRUE(RowsWith(p, 3.0, dark).empty());
  // The brightness curve (purple, antialiased over the grid) stands higher
  // (smaller y) over the bright frames.
  auto curve = [](Rgb c) { return c.b > c.g + 50 && c.r > c.g + 30; };
  const std::vector<int> low = RowsWhere(p, 0.5, curve), high = RowsWhere(p, 3.5, curve);
  ASSERT_FALSE(low.empty());
  ASSERT_FALSE(high.empty());
  // front() is the topmost curve pixel in each band, so the curve at 3.5 s must sit at least 16
  // rows above the one at 0.5 s.
  EXPECT_GT(low.front() - high.front(), 15);
}

TEST_F(Timeline, ExplainsWhatItCannotDraw) {
  ScratchDir empty, gap, forged;
  // Three frames; the gap lacks the middle one, the forged one declares a
  // size far beyond the capture's (never decoded).
  const std::vector<uint8_t> grey(8 * 6 * 3, 128);
  // Both captures start with the same three 8 x 6 grey frames before each is altered.
  for (const ScratchDir* capture : {&gap, &forged})
    for (const char* name : {"frame000000.png", "frame000001.png", "frame000002.png"})
      ASSERT_TRUE(WritePng((*capture / name).c_str(), grey.data(), 8, 6, 3, false));
  std::filesystem::remove(gap / "frame000001.png");
  ASSERT_TRUE(WriteForgedPng(forged / "frame000001.png", 37000, 37000));
  struct Case {
    std::string arguments;
    // 2 for a wrong command line, 1 for a file the tool cannot read or write, as the cases below
    // use.
    int status;
    const char* says;
  } cases[] = {
      {empty.Path() + " -o " + (out / "t.svg"), 1, "no actions.bin and no music"},
      {show.Path(), 2, "no output file given"},
      {show.Path() + " -o " + (out / "t.svg") + " --capture " + empty.Path(), 1, "no captured frames"},
      {show.Path() + " -o " + (out / "t.svg") + " --capture " + gap.Path(), 1, "frame000001.png: missing"},
      {show.Path() + " -o " + (out / "t.svg") + " --capture " + forged.Path(), 1,
       "frame000001.png: declares 37000 x 37000 pixels, not the capture's 8 x 6"},
      {show.Path() + " -o " + (out / "t.svg") + " --width 10", 2, "--width takes"},
      {show.Path() + " -o " + (empty / "no/such/t.svg"), 1, "cannot write"},
      {show.Path() + " -o " + (show / "escena/actions.bin"), 1, "actions.bin: is the same file as the input"},
      {show.Path() + " -o " + (show / "escena/vesk.v3d"), 1, "vesk.v3d: is the same file as the input"},
  };
  // Taken before the runs so the last two cases, which name the inputs as output, can be shown to
  // leave them unchanged.
  const std::string marks = FileBytes(show / "escena/actions.bin"), music = FileBytes(show / "escena/vesk.v3d");
  for (const Case& c : cases) {
    const ProgramRun run = Tool(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    // Only a substring must appear, so a message may carry more text around it.
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
  }
  EXPECT_EQ(FileBytes(show / "escena/actions.bin"), marks);
  EXPECT_EQ(FileBytes(show / "escena/vesk.v3d"), music);
}

// The folder's name is the picture's title: whatever bytes it holds, the SVG
// stays well-formed XML, with every character that cannot stand in it as
// U+FFFD and the markup characters escaped.
TEST_F(Timeline, AFolderNameOfAnyBytesMakesAWellFormedTitle) {
  const std::string odd =
      "odd\x01\x1b[31m"                    // control characters
      "\xff\xc0\xaf"                       // not UTF-8 at all; an overlong '/'
      "\xed\xa0\x80\xf4\x90\x80\x80"       // a surrogate; beyond U+10FFFF
      "\xef\xbf\xbe<&>\"'"                 // U+FFFE, markup
      "\xf0\x9f\x8e\xb5\xc3\xa9\xe2\x82";  // kept, kept, cut short
  // U+FFFD encoded as UTF-8; the expected title below spells out where each replacement must
  // stand.
  const std::string r = "\xef\xbf\xbd";
  const std::string title = "odd" + r + r + "[31m" + r + r + r + r + r + r + r + r + r + r + r +
                            "&lt;&amp;&gt;&quot;&apos;\xf0\x9f\x8e\xb5\xc3\xa9" + r + r;
  // The odd folder is made under out so the fixture's show stays as it was; the show's files are
  // copied into it.
  std::filesystem::create_directory(out / odd);
  std::filesystem::copy(show / "escena", out / (odd + "/escena"), std::filesystem::copy_options::recursive);
  // The name holds quote and control bytes, so it is quoted for the shell.
  const ProgramRun run = Tool(ShellQuote(out / odd) + " -o " + (out / "t.svg"));
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string svg = FileBytes(out / "t.svg");
  EXPECT_EQ(XmlProblem(svg), "");
  // The title is element text followed by the show length and the three marks from SetUp; the
  // first 600 bytes are printed on failure.
  EXPECT_NE(svg.find(">" + title + ": 4.0 s, 3 marks"), std::string::npos) << svg.substr(0, 600);
}

// The timeline draws the marks the player plays and says what it leaves out;
// a marks file the player refuses is named with the reason, status 1.
TEST_F(Timeline, DrawsTheMarksThePlayerPlays) {
  const std::filesystem::path marks = show / "escena/actions.bin";
  std::vector<ScriptMark> many;
  std::string error;
  // 4100 marks 16 bytes apart, four more than the 4096 the player plays.
  for (int i = 0; i < 4100; ++i) many.push_back(MakeMark(static_cast<uint32_t>(i) * 16, 1));
  ASSERT_TRUE(WriteMarksFile(out / "many.bin", many, error)) << error;
  // The three marks from SetUp; cutting 3 bytes leaves the last of them partial.
  const std::string whole = FileBytes(marks);
  struct Case {
    std::string fileBytes;  // empty: actions.bin is a folder
    int status;
    const char* says;
    const char* drawn;
  } cases[] = {
      {FileBytes(out / "many.bin"), 0, "more than 4096 marks; the player plays the first 4096", "4096 marks"},
      {whole.substr(0, whole.size() - 3), 0, "ends inside a mark; its last 6 bytes are not drawn", "2 marks"},
      {"", 1, "actions.bin: is a folder", ""},
  };
  for (const Case& c : cases) {
    // Clears the previous case's file or folder first.
    std::filesystem::remove_all(marks);
    if (c.fileBytes.empty())
      std::filesystem::create_directory(marks);
    else
      std::ofstream(marks, std::ios::binary) << c.fileBytes;
    const ProgramRun run = Tool(show.Path() + " -o " + (out / "t.svg"));
    EXPECT_EQ(run.status, c.status) << c.says << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    // drawn is empty for the refused case, and an empty string is found in any output.
    EXPECT_NE(run.output.find(c.drawn), std::string::npos) << run.output;
  }
}
