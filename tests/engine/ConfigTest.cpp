/*
 * Checks ReadConfigFile, which fills a ShowConfig from a Config.ini file. Each case writes its
 * text to a scratch file and reads it into a ShowConfig. Keys are searched in a fixed order, a
 * star ends the search for the key being looked for, switches turn on only for 1, and seconds are
 * truncated to whole numbers. The MP3 key always sets musicFile to the main scene file and keeps
 * the written value in musicNamed. An offset outside the 32-bit range is reported in
 * startOffsetProblem and the default kept, while a missing file returns false and leaves the
 * caller's values alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "engine/VKL_Config.h"
#include "support/ScratchDir.h"

namespace {
// One table row: the text to write and the expected switches, offset, whole seconds and musicFile
// after reading it.
struct ConfigCase {
  const char* name;
  const char* text;
  bool keyboard, play, load, save, music;
  uint32_t offset;
  float seconds;
  const char* musicFile;
};

// Every key in its expected order. 30.9 seconds must read back as 30, and the music name as the
// main scene file.
const char* kFull =
    "KEYBOARD: 1\nRENDERACTIONS: 1\nLOADACTIONS: 1\nSAVEACTIONS: 1\nUSEMP3: 1\n"
    "MP3STARTOFFSET: 1234\nMP3STARTSECONDS: 30.9\nMP3: \"music.mp3\"\n";
}  // namespace

TEST(Config, ReadsTheKeysInTheirFixedOrder) {
  // In the 15-character case, "000000000000042999" has 18 characters; the first 15,
  // "000000000000042", read as 42. In the comma case, "12.7,5" gives 12.
  const ConfigCase cases[] = {
      {"all keys in order", kFull, true, true, true, true, true, 1234, 30.0f, "escena/vesk.v3d"},
      {"a key written before an earlier one is not seen",
       "RENDERACTIONS: 1\nKEYBOARD: 1\nLOADACTIONS: 1\n", true, false, true, false, false, 0, 0.0f, ""},
      {"switches are on only for 1", "KEYBOARD: 2\nRENDERACTIONS: 0\nLOADACTIONS:x\nUSEMP3: 2\n", false, false,
       false, false, false, 0, 0.0f, ""},
      {"a star ends the search of the key looked for",
       "KEYBOARD: 1 RENDERACTIONS: 1 LOADACTIONS: 1 ;* SAVEACTIONS: 1 USEMP3: 1", true, true, true, false, true, 0,
       0.0f, ""},
      {"a star right where a search starts is not taken for one",
       "KEYBOARD: 0 RENDERACTIONS: 0 LOADACTIONS: 1\n* SAVEACTIONS: 1", false, false, true, true, false, 0, 0.0f, ""},
      {"keys anywhere in the text, tabs and commas", "# setup\nx KEYBOARD:\t1\tUSEMP3:1\nMP3STARTSECONDS: 12.7,5\n",
       true, false, false, false, true, 0, 12.0f, ""},
      {"a last value at the end of the file without a newline", "USEMP3: 1\nMP3STARTOFFSET: 77", false, false,
       false, false, true, 77, 0.0f, ""},
      {"a token longer than 15 characters keeps its first 15", "MP3STARTOFFSET: 000000000000042999\nMP3: x",
       false, false, false, false, false, 42, 0.0f, "escena/vesk.v3d"},
      {"negative seconds start at 0", "MP3STARTSECONDS: -5.5\n", false, false, false, false, false, 0, 0.0f, ""},
      {"a key split by other text is not a key", "KEYBKEYBOARD: 1\n", false, false, false, false, false, 0, 0.0f,
       ""},
  };
  // One directory for every case; each case overwrites the same Config.ini.
  ScratchDir dir;
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary stream truncates the file and closes at the end of the statement, so the whole
    // text is on disk before it is read.
    std::ofstream(dir / "Config.ini") << c.text;
    // A fresh config for each case, so an expectation of false, 0 or "" checks the defaults, not
    // the previous case.
    ShowConfig config;
    ASSERT_TRUE(ReadConfigFile((dir / "Config.ini").c_str(), config));
    EXPECT_EQ(config.keyboardRecording, c.keyboard);
    EXPECT_EQ(config.playMarks, c.play);
    EXPECT_EQ(config.loadMarks, c.load);
    EXPECT_EQ(config.saveMarks, c.save);
    EXPECT_EQ(config.useMusic, c.music);
    EXPECT_EQ(config.startOffset, c.offset);
    // An exact comparison works because the read values are whole numbers.
    EXPECT_EQ(config.startSeconds, c.seconds);
    EXPECT_STREQ(config.musicFile, c.musicFile);
  }
}

TEST(Config, KeysNotFoundKeepTheCallersValues) {
  ScratchDir dir;
  ShowConfig config;
  config.useMusic = true;
  config.startOffset = 99;
  // A missing file returns false and leaves the caller's values as they were.
  EXPECT_FALSE(ReadConfigFile((dir / "missing.ini").c_str(), config));
  EXPECT_TRUE(config.useMusic);

  // The same config is read again: KEYBOARD is found, the star ends the search for RENDERACTIONS,
  // and USEMP3: 0 is found and switches music off.
  std::ofstream(dir / "Config.ini") << "KEYBOARD: 1\n\n* USEMP3: 0\n";
  ASSERT_TRUE(ReadConfigFile((dir / "Config.ini").c_str(), config));
  EXPECT_TRUE(config.found[kKeyboard]);
  EXPECT_FALSE(config.found[kRenderActions]);  // the star ends its search
  EXPECT_TRUE(config.found[kUseMp3]);
  EXPECT_FALSE(config.useMusic);
  EXPECT_FALSE(config.found[kStartOffset]);
  // No MP3STARTOFFSET in the text, so the 99 set earlier survives.
  EXPECT_EQ(config.startOffset, 99u);
}

TEST(Config, Mp3KeyAlwaysNamesTheMainSceneFile) {
  ScratchDir dir;
  std::ofstream(dir / "Config.ini") << "MP3: \"other/song.mp3\"\r\n";
  ShowConfig config;
  ASSERT_TRUE(ReadConfigFile((dir / "Config.ini").c_str(), config));
  EXPECT_STREQ(config.musicFile, "escena/vesk.v3d");
  EXPECT_STREQ(config.musicNamed, "\"other/song.mp3\"");
}

// Files from any editor read the same: LF, CR LF and a lone CR end a line.
TEST(Config, EveryLineEndReadsTheSame) {
  const struct {
    const char* name;
    const char* end;
  } ends[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
  ScratchDir dir;
  for (const auto& e : ends) {
    SCOPED_TRACE(e.name);
    std::string text = kFull;
    // Each search resumes past the end just inserted, so for CR LF, after a replacement at
    // position p, the next search starts at p + 2 and never finds that LF again.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + std::strlen(e.end)))
      text.replace(at, 1, e.end);
    // A value on the line after its key, as "KEYBOARD:" then "1".
    text = std::string("KEYBOARD:") + e.end + "1" + e.end + text.substr(text.find("RENDERACTIONS"));
    // Binary mode writes the line ends byte for byte, with no text-mode translation.
    std::ofstream(dir / "Config.ini", std::ios::binary) << text;
    ShowConfig config;
    ASSERT_TRUE(ReadConfigFile((dir / "Config.ini").c_str(), config));
    EXPECT_TRUE(config.keyboardRecording && config.playMarks && config.loadMarks && config.saveMarks &&
                config.useMusic);
    EXPECT_EQ(config.startOffset, 1234u);
    EXPECT_EQ(config.startSeconds, 30.0f);
    EXPECT_STREQ(config.musicFile, "escena/vesk.v3d");
    EXPECT_STREQ(config.musicNamed, "\"music.mp3\"");
  }
}

TEST(Config, AStartOffsetThatIsNoPositionIsNamedAndTheDefaultKept) {
  const struct {
    const char* value;
    const char* named;
  } cases[] = {{"-1", "MP3STARTOFFSET: -1 "}, {"4294967296", "MP3STARTOFFSET: 4294967296 "}};
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Keys on both sides of the bad offset, so it sits among valid ones.
    std::ofstream(dir / "Config.ini") << "LOADACTIONS: 1\nMP3STARTOFFSET: " << c.value << "\nMP3: x\n";
    ShowConfig config;
    ASSERT_TRUE(ReadConfigFile((dir / "Config.ini").c_str(), config));
    EXPECT_EQ(config.startOffset, 0u);
    // The problem text repeats the key and the value as written, followed by a space.
    EXPECT_NE(std::strstr(config.startOffsetProblem, c.named), nullptr) << config.startOffsetProblem;
    EXPECT_NE(std::strstr(config.startOffsetProblem, "default offset 0"), nullptr);
  }
  // 4294967295, the largest 32-bit unsigned value, is still accepted and no problem is reported.
  std::ofstream(dir / "Config.ini") << "MP3STARTOFFSET: 4294967295\n";
  ShowConfig config;
  ASSERT_TRUE(ReadConfigFile((dir / "Config.ini").c_str(), config));
  EXPECT_EQ(config.startOffset, 4294967295u);
  EXPECT_STREQ(config.startOffsetProblem, "");
}
