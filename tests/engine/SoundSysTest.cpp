#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/VKL_Config.h"
#include "engine/VKL_DemoEngine.h"
#include "engine/VKL_SoundSys.h"
#include "support/ScratchDir.h"
#include "tools/authoring/MarksWriter.h"
#include "tools/authoring/Mp3Encoder.h"

namespace {
constexpr uint32_t kOffset = 3000;

// Writes `seconds` of a tone as MP3 behind kOffset bytes of other data;
// returns the number of sample frames encoded.
size_t WriteMusicFile(const std::string& path, int rate, int channels, double seconds, uint32_t offset = kOffset) {
  const size_t frames = static_cast<size_t>(rate * seconds);
  std::vector<int16_t> pcm(frames * channels);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(9000 * std::sin(i * 0.031));
  std::vector<uint8_t> mp3;
  std::string error;
  EXPECT_TRUE(EncodeMp3(pcm.data(), frames, {rate, channels, 96}, mp3, error)) << error;
  std::ofstream out(path, std::ios::binary);
  const std::string scene(offset, 'V');
  out.write(scene.data(), scene.size());
  out.write(reinterpret_cast<const char*>(mp3.data()), mp3.size());
  return frames;
}

double Loudness(const std::vector<uint8_t>& bytes) {
  double sum = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) sum += std::abs(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
  return sum / (bytes.size() / 2);
}

class SoundSysVirtual : public testing::Test {
 protected:
  void SetUp() override { AudioUseVirtual(true); }
  void TearDown() override { AudioUseVirtual(false); }
  ScratchDir dir;
};
}  // namespace

TEST_F(SoundSysVirtual, LengthIsEveryDecodedByteAndTheEndReachesIt) {
  struct Format {
    int rate, channels;
  };
  for (Format f : {Format{44100, 2}, Format{22050, 1}}) {
    SCOPED_TRACE(f.rate);
    const size_t frames = WriteMusicFile(dir / "vesk.v3d", f.rate, f.channels, 0.7);
    SoundSys sound;
    sound.OpenAndPlay((dir / "vesk.v3d").c_str(), kOffset);
    ASSERT_TRUE(sound.IsOpen());
    EXPECT_EQ(sound.LengthBytes(), frames * f.channels * 2);
    EXPECT_EQ(sound.Rate(), f.rate);
    EXPECT_NEAR(sound.LengthSeconds(), 0.7, 1e-4);

    std::vector<uint8_t> pcm(sound.LengthBytes() - 4000);
    sound.PullVirtual(pcm.data(), pcm.size());
    EXPECT_EQ(sound.GetPosition(), pcm.size());
    EXPECT_GT(Loudness(pcm), 1000.0);
    EXPECT_FALSE(sound.PollEnd());
    sound.PullVirtual(pcm.data(), pcm.size());  // past the end: silence, position stops at the length
    EXPECT_EQ(sound.GetPosition(), sound.LengthBytes());
    EXPECT_TRUE(sound.PollEnd());
  }
}

// Positions are 32-bit byte counts: music longer than that is named with
// its length and the limit, computed for its rate and channels.
TEST(SoundSys, MusicBeyondWhatPositionsCountIsNamed) {
  const struct {
    uint64_t bytes;
    int rate, channels;
    const char* says;  // null: the show can follow it to its end
  } cases[] = {
      {24000ull * 48000 * 4, 48000, 2,
       "lasts 6:40:00, more than the 6:12:49 the player can count at 48000 Hz stereo (4294967295 bytes of decoded "
       "sound)"},
      {24000ull * 44100 * 4, 44100, 2, nullptr},  // the same 6:40:00 fits at 44.1 kHz
      {0xFFFFFFFCull, 44100, 2, nullptr},
      {0x100000000ull, 44100, 2,
       "lasts 6:45:48, more than the 6:45:47 the player can count at 44100 Hz stereo (4294967295 bytes of decoded "
       "sound)"},
      {30ull * 3600 * 22050 * 2, 22050, 1,
       "lasts 30:00:00, more than the 27:03:11 the player can count at 22050 Hz mono (4294967295 bytes of decoded "
       "sound)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    char text[200] = "";
    EXPECT_EQ(MusicTooLong(c.bytes, c.rate, c.channels, text, sizeof text), c.says != nullptr);
    EXPECT_STREQ(text, c.says ? c.says : "");
  }
}

TEST_F(SoundSysVirtual, SeeksClampInBytesAndSeconds) {
  WriteMusicFile(dir / "vesk.v3d", 44100, 2, 3.0);
  SoundSys sound;
  sound.OpenAndPlay((dir / "vesk.v3d").c_str(), kOffset);
  const uint32_t length = sound.LengthBytes();
  ASSERT_EQ(length, 44100u * 3 * 4);

  sound.SetPositionBytes(4000);
  EXPECT_EQ(sound.GetPosition(), 4000u);
  sound.SetPositionBytes(0xFFFFFFF0u);
  EXPECT_EQ(sound.GetPosition(), length - 1000);

  float seconds = 0.005f;
  sound.SetPositionSeconds(&seconds);
  EXPECT_EQ(seconds, 0.2f);
  EXPECT_EQ(sound.GetPosition(), 8820u * 4);
  seconds = 60.0f;
  sound.SetPositionSeconds(&seconds);
  EXPECT_FLOAT_EQ(seconds, 1.0f);
  EXPECT_EQ(sound.GetPosition(), 44100u * 4);
  EXPECT_FLOAT_EQ(sound.GetPositionSeconds(), 1.0f);
  EXPECT_EQ(sound.SecondsToBytes(1.5f), 66150u * 4);

  // A seek lands where decoding continues: the next bytes are the music's.
  std::vector<uint8_t> fromSeek(4096), fromStart(4096);
  sound.PullVirtual(fromSeek.data(), fromSeek.size());
  sound.OpenAndPlay((dir / "vesk.v3d").c_str(), kOffset);
  std::vector<uint8_t> skip(44100 * 4);
  sound.PullVirtual(skip.data(), skip.size());
  sound.PullVirtual(fromStart.data(), fromStart.size());
  EXPECT_EQ(fromSeek, fromStart);
}

// Music nobody hears (a replay) is skipped, not decoded: the position moves
// as a pull would move it, the bytes after it are the music's, and a skip
// past the end ends it.
TEST_F(SoundSysVirtual, SkippedMusicMovesThePositionAsAPullAndDecodingGoesOnFromThere) {
  WriteMusicFile(dir / "vesk.v3d", 44100, 2, 2.0);
  SoundSys sound;
  sound.OpenAndPlay((dir / "vesk.v3d").c_str(), kOffset);
  std::vector<uint8_t> pulled(44100 * 4 + 4096);
  sound.PullVirtual(pulled.data(), pulled.size());
  const std::vector<uint8_t> afterASecond(pulled.end() - 4096, pulled.end());

  sound.OpenAndPlay((dir / "vesk.v3d").c_str(), kOffset);
  sound.SkipVirtual(22050 * 4);
  sound.SkipVirtual(22050 * 4);
  EXPECT_EQ(sound.GetPosition(), 44100u * 4);
  std::vector<uint8_t> afterSkips(4096);
  sound.PullVirtual(afterSkips.data(), afterSkips.size());
  EXPECT_EQ(afterSkips, afterASecond);
  EXPECT_FALSE(sound.PollEnd());

  sound.SkipVirtual(sound.LengthBytes());
  EXPECT_EQ(sound.GetPosition(), sound.LengthBytes());
  EXPECT_TRUE(sound.PollEnd());
}

TEST_F(SoundSysVirtual, ShowLoopMarksTheEndAndReopeningPlaysAgain) {
  WriteMusicFile(dir / "vesk.v3d", 44100, 2, 0.5);
  SoundSys sound;
  sound.SetShowLoop(true);
  sound.OpenAndPlay((dir / "vesk.v3d").c_str(), kOffset);
  std::vector<uint8_t> pcm(sound.LengthBytes());
  sound.PullVirtual(pcm.data(), pcm.size());
  const std::vector<uint8_t> firstPlay = pcm;
  EXPECT_FALSE(sound.PollEnd());
  EXPECT_TRUE(sound.Ended());

  sound.OpenAndPlay((dir / "vesk.v3d").c_str(), kOffset);
  EXPECT_FALSE(sound.Ended());
  EXPECT_EQ(sound.GetPosition(), 0u);
  sound.PullVirtual(pcm.data(), pcm.size());
  EXPECT_EQ(pcm, firstPlay);
}

TEST_F(SoundSysVirtual, WithoutMusicPositionsAreZeroAndTheShowNeverEnds) {
  std::ofstream(dir / "notmusic.v3d") << std::string(kOffset + 5000, 'x');
  for (const std::string& path : {dir / "missing.v3d", dir / "notmusic.v3d", std::string()}) {
    SCOPED_TRACE(path);
    SoundSys sound;
    testing::internal::CaptureStderr();
    if (!path.empty()) sound.OpenAndPlay(path.c_str(), kOffset);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.empty(), path.empty()) << said;
    EXPECT_FALSE(sound.IsOpen());
    EXPECT_EQ(sound.GetPosition(), 0u);
    EXPECT_EQ(sound.SecondsToBytes(3.0f), 0u);
    float seconds = 5.0f;
    sound.SetPositionSeconds(&seconds);
    EXPECT_EQ(seconds, 5.0f);
    EXPECT_FALSE(sound.PollEnd());
    uint8_t pcm[16];
    sound.PullVirtual(pcm, sizeof pcm);
    EXPECT_EQ(sound.GetPosition(), 0u);
  }
}

namespace {
// Waits up to 5 s for the music to end, its position never going back.
void ExpectPlaysToTheEnd(SoundSys& sound) {
  ASSERT_TRUE(sound.IsOpen());
  uint32_t last = 0;
  bool ended = false;
  for (int waited = 0; waited < 5000 && !ended; waited += 10) {
    SDL_Delay(10);
    EXPECT_GE(sound.GetPosition(), last);
    last = sound.GetPosition();
    ended = sound.PollEnd();
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(sound.GetPosition(), sound.LengthBytes());
}
}  // namespace

TEST(SoundSys, PlaysToTheEndOnTheOutputDevice) {
  ScratchDir dir;
  WriteMusicFile(dir / "vesk.v3d", 44100, 2, 0.3);
  auto sound = std::make_unique<SoundSys>();
  sound->OpenAndPlay((dir / "vesk.v3d").c_str(), kOffset);
  ExpectPlaysToTheEnd(*sound);
  sound->Free();
}

// A machine without a sound device still plays the show: the music's
// position follows the clock, without sound.
TEST(SoundSys, PlaysToTheEndOnTheClockWithoutAnAudioDevice) {
  ScratchDir dir;
  WriteMusicFile(dir / "vesk.v3d", 44100, 2, 0.3);
  const char* driver = SDL_getenv("SDL_AUDIODRIVER");
  const std::string previous = driver ? driver : "";
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto sound = std::make_unique<SoundSys>();
  testing::internal::CaptureStderr();
  sound->OpenAndPlay((dir / "vesk.v3d").c_str(), kOffset);
  const std::string notice = testing::internal::GetCapturedStderr();
  SDL_setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
  EXPECT_NE(notice.find("the show plays on the clock without sound"), std::string::npos) << notice;
  ExpectPlaysToTheEnd(*sound);
  sound->Free();
}

// --audio-offset: the picture follows the sound, so the show sees the end of
// the music no sooner than the offset after the device has played it.
TEST(SoundSys, TheAudioOffsetDelaysThePositionTheShowSees) {
  ScratchDir dir;
  WriteMusicFile(dir / "vesk.v3d", 44100, 2, 0.2);
  AudioSetOffset(400);
  auto sound = std::make_unique<SoundSys>();
  const uint32_t start = SDL_GetTicks();
  sound->OpenAndPlay((dir / "vesk.v3d").c_str(), kOffset);
  ASSERT_TRUE(sound->IsOpen());
  uint32_t last = 0;
  bool ended = false;
  for (int waited = 0; waited < 5000 && !ended; waited += 10) {
    SDL_Delay(10);
    EXPECT_GE(sound->GetPosition(), last);
    last = sound->GetPosition();
    ended = sound->PollEnd();
  }
  const uint32_t elapsed = SDL_GetTicks() - start;
  AudioSetOffset(0);
  EXPECT_TRUE(ended);
  EXPECT_GE(elapsed, 400u);
  sound->Free();
}

namespace {
// A show folder with the music in escena/vesk.v3d and marks at 1000 (action 1) and
// 3 s (action 2); the engine runs inside it.
class EngineTimeline : public SoundSysVirtual {
 protected:
  void SetUp() override {
    SoundSysVirtual::SetUp();
    dir.EnterIt();
    std::filesystem::create_directory("escena");
    WriteMusicFile(kMusicFile, 44100, 2, 4.0, kMusicDataOffset);
    std::string error;
    ASSERT_TRUE(WriteMarksFile(kMarksFile, {MakeMark(1000, 1), MakeMark(3 * 44100 * 4, 2)}, error));
    std::ofstream("escena/Config.ini") << "KEYBOARD: 0\nRENDERACTIONS: 1\nLOADACTIONS: 1\nUSEMP3: 1\n"
                                          "MP3STARTSECONDS: 60.5\nMP3: other.mp3\n";
    engine->ReadConfig(kConfigFile);
  }
  std::unique_ptr<DemoEngine> engine = std::make_unique<DemoEngine>();
};
}  // namespace

TEST_F(EngineTimeline, StartBeyondTheEndSeeksMarksUnclampedAndMusicTwoSecondsBeforeIt) {
  EXPECT_TRUE(engine->useMusic && engine->playMarks && engine->loadMarks);
  EXPECT_EQ(engine->startSeconds, 60.0f);
  EXPECT_EQ(engine->seekSeconds, 60.0f);
  EXPECT_STREQ(engine->musicFile, "escena/vesk.v3d");
  engine->StartMusic(kMusicDataOffset);
  engine->PrepareTimeline(kMarksFile);
  EXPECT_FLOAT_EQ(engine->startSeconds, 2.0f);
  EXPECT_EQ(engine->soundSys.GetPosition(), 2u * 44100 * 4);
  EXPECT_EQ(engine->marks.Cursor(), 1);  // the walk ends on the last mark...
  EXPECT_TRUE(engine->marks.TakePending(1));
  EXPECT_TRUE(engine->marks.FireNext(engine->soundSys.SecondsToBytes(60.0f)));  // ...which fires next
}

TEST_F(EngineTimeline, EndOfMusicQuitsOrRestartsTheShow) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop);
    engine->SetShowLoop(loop);
    engine->startSeconds = 0.0f;
    engine->StartMusic(kMusicDataOffset);
    engine->PrepareTimeline(kMarksFile);
    engine->currentScene = 3;
    engine->flashOn[4] = true;
    std::vector<uint8_t> pcm(engine->soundSys.LengthBytes());
    engine->soundSys.PullVirtual(pcm.data(), pcm.size());
    while (engine->marks.FireNext(engine->soundSys.GetPosition())) {
    }
    EXPECT_EQ(engine->CheckMusicEnd(), !loop);
    if (!loop) continue;
    // The restart: no scene, overlays off, marks from the first, music from its start.
    EXPECT_EQ(engine->currentScene, -1);
    EXPECT_FALSE(engine->flashOn[4]);
    EXPECT_EQ(engine->marks.Cursor(), 0);
    EXPECT_EQ(engine->marks.LoadedCount(), 2);
    EXPECT_FALSE(engine->soundSys.Ended());
    EXPECT_EQ(engine->soundSys.GetPosition(), 0u);
    EXPECT_EQ(engine->soundSys.LengthBytes(), pcm.size());
    EXPECT_FALSE(engine->CheckMusicEnd());
  }
  engine->StopMusic();
  EXPECT_FALSE(engine->soundSys.IsOpen());
}

// "MP3STARTOFFSET: -1" once read as 4294967295 and ended the show after 3
// frames; an offset past the music did the same. Both are named, and the
// show starts at the default offset 0.
TEST_F(EngineTimeline, AStartOffsetThatIsNoMusicPositionIsNamedAndTheShowStartsAtZero) {
  const struct {
    const char* value;
    const char* notice;
  } cases[] = {{"-1", "MP3STARTOFFSET: -1 is not a music position"},
               {"99999999", "MP3STARTOFFSET: 99999999 lies outside the music"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    engine = std::make_unique<DemoEngine>();
    std::ofstream("escena/Config.ini") << "LOADACTIONS: 1\nUSEMP3: 1\nMP3STARTOFFSET: " << c.value << "\nMP3: x\n";
    testing::internal::CaptureStderr();
    engine->ReadConfig(kConfigFile);
    engine->StartMusic(kMusicDataOffset);
    engine->PrepareTimeline(kMarksFile);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.notice), std::string::npos) << said;
    EXPECT_NE(said.find("the show starts at the default offset 0"), std::string::npos) << said;
    EXPECT_EQ(engine->soundSys.GetPosition(), 0u);
    EXPECT_EQ(engine->marks.Cursor(), 0);
    EXPECT_FALSE(engine->CheckMusicEnd());
    engine->StopMusic();
  }
}

// A configuration that cannot be read is said like any other missing file;
// the show runs with its defaults.
TEST_F(EngineTimeline, AConfigurationThatCannotBeReadIsReported) {
  std::filesystem::create_directory("escena/folder.ini");
  const struct {
    const char* path;
    const char* reason;
  } cases[] = {{"escena/none.ini", "(escena/none.ini: No such file or directory)"},
               {"escena/folder.ini", "(escena/folder.ini: is a folder, not a file)"}};
  for (const auto& c : cases) {
    engine = std::make_unique<DemoEngine>();
    testing::internal::CaptureStderr();
    engine->ReadConfig(c.path);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Config Loading ERROR: Config.ini can't be read"), std::string::npos) << said;
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_FALSE(engine->useMusic || engine->loadMarks);
  }
}
