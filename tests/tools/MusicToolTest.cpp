#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/VKL_SoundSys.h"
#include "platform/VKL_Audio.h"
#include "support/ScratchDir.h"
#include "tools/AuthorFiles.h"
#include "tools/authoring/Mp3Encoder.h"
#include "tools/authoring/ShowMaker.h"
#include "tools/authoring/V3DWriter.h"

namespace fs = std::filesystem;

namespace {

// A scene of at least the given size in bytes: one object of loose
// vertices (24 bytes each with its normal), a material and a camera.
std::vector<uint8_t> SceneOfSize(size_t bytes) {
  V3DScene s;
  s.frameCount = 3;
  V3DObject o;
  o.name = "Dust";
  o.vertices.assign(bytes / 24 + 1, V3DPoint{1, 2, 3});
  s.objects = {o};
  s.materials = {V3DMaterial()};
  V3DCamera c;
  c.name = "Camera01";
  s.cameras = {c};
  EXPECT_EQ(V3DProblem(s), "");
  return EncodeV3D(s);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteTextFile(path, std::string(bytes.begin(), bytes.end()));
}

// Seconds of music the engine finds at the music offset.
double MusicSeconds(const std::string& path) {
  AudioUseVirtual(true);
  MusicStream stream;
  const char* why = "";
  if (!stream.Open(path.c_str(), kMusicOffset, &why)) return -1;
  return static_cast<double>(stream.LengthBytes()) / stream.BytesPerFrame() / stream.Rate();
}

// 6:40:00 of silence at 48 kHz stereo, cheaply: a million copies of one
// MPEG-1 Layer III frame (32 kbps, 96 bytes, 1152 samples) that holds
// nothing; 4608000000 bytes decoded.
void WriteLongSilence(const std::string& path) {
  std::string frame(96, '\0');
  frame[0] = '\xFF', frame[1] = '\xFB', frame[2] = '\x14';
  std::string block;
  for (int i = 0; i < 10000; ++i) block += frame;
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < 100; ++i) out << block;
}

}  // namespace

// Positions are 32-bit byte counts: `music` refuses a song the player cannot
// count to its end, and the player ends one that reached it otherwise at the
// limit, with a notice, instead of at the length cut to 32 bits (27 minutes).
TEST(MusicTool, ASongLongerThanThePlayerCountsIsRefusedAndThePlayerEndsItAtTheLimit) {
  ScratchDir dir;
  WriteLongSilence(dir / "long.mp3");
  WriteBytes(dir / "vesk.v3d", SceneOfSize(100));
  const std::string scene = FileBytes(dir / "vesk.v3d");
  const ProgramRun run = VeskTool("music " + dir / "long.mp3" + " --into " + dir / "vesk.v3d");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "vesk-tool music: " + dir / "long.mp3" +
                            ": the song lasts 6:40:00, more than the 6:12:49 the player can count at 48000 Hz stereo "
                            "(4294967295 bytes of decoded sound); cut it shorter or give it a lower sample rate\n");
  EXPECT_EQ(FileBytes(dir / "vesk.v3d"), scene);

  AudioUseVirtual(true);
  SoundSys sound;
  testing::internal::CaptureStderr();
  sound.OpenAndPlay((dir / "long.mp3").c_str(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "vesk: music \"" + dir / "long.mp3" +
                "\" lasts 6:40:00, more than the 6:12:49 the player can count at 48000 Hz stereo (4294967295 bytes of "
                "decoded sound); the show ends there\n");
  EXPECT_EQ(sound.LengthBytes(), 4294967292u);  // the last whole sample frame within the limit
  sound.SetPositionBytes(sound.LengthBytes());
  std::vector<uint8_t> pcm(8000);
  sound.PullVirtual(pcm.data(), pcm.size());  // the stream goes on; the show's position stops at the limit
  EXPECT_EQ(sound.GetPosition(), sound.LengthBytes());
  EXPECT_TRUE(sound.PollEnd());
  AudioUseVirtual(false);
}

TEST(MusicTool, PutsAnEncodedWavOrAnMp3AfterTheSceneAndReplacesAnEarlierSong) {
  ScratchDir dir;
  const std::string show = dir / "vesk.v3d";
  const std::vector<uint8_t> scene = SceneOfSize(1000);
  WriteBytes(show, scene);
  WriteToneWav(dir / "song.wav", 2.0);
  ProgramRun run = VeskTool("music " + dir / "song.wav" + " --into " + show);
  ASSERT_EQ(run.status, 0) << run.output;
  std::string bytes = FileBytes(show);
  ASSERT_GT(bytes.size(), kMusicOffset);
  EXPECT_EQ(bytes.substr(0, scene.size()), std::string(scene.begin(), scene.end()));
  EXPECT_NEAR(MusicSeconds(show), 2.0, 0.01) << "the show lasts as long as the new song";

  // An MP3 goes in as it is, over the song placed before.
  std::vector<int16_t> pcm(44100 * 2, 0);
  std::vector<uint8_t> mp3;
  std::string error;
  ASSERT_TRUE(EncodeMp3(pcm.data(), pcm.size() / 2, {44100, 2, 128}, mp3, error)) << error;
  WriteBytes(dir / "short.mp3", mp3);
  run = VeskTool("music " + dir / "short.mp3" + " --into " + show);
  ASSERT_EQ(run.status, 0) << run.output;
  bytes = FileBytes(show);
  EXPECT_EQ(bytes.size(), kMusicOffset + mp3.size());
  EXPECT_EQ(bytes.substr(kMusicOffset), std::string(mp3.begin(), mp3.end()));
  EXPECT_NEAR(MusicSeconds(show), 1.0, 0.01);
}

TEST(MusicTool, RefusesWhatDoesNotFitOrIsNoSongAndKeepsTheFile) {
  ScratchDir dir;
  WriteToneWav(dir / "song.wav", 0.5);
  WriteTextFile(dir / "notes.txt", "not a song");
  WriteBytes(dir / "big.v3d", SceneOfSize(kMusicOffset + 10));
  WriteBytes(dir / "small.v3d", SceneOfSize(100));
  WriteTextFile(dir / "junk.v3d", std::string(50, 'x'));
  struct Case {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {"song.wav --into big.v3d", 1, "more than the 343770 bytes that fit before the music"},
      {"song.wav --into junk.v3d", 1, "not a V3D scene"},
      {"notes.txt --into small.v3d", 1, "not an MP3 or WAV file"},
      {"missing.wav --into small.v3d", 1, "missing.wav: No such file or directory"},
      {"song.wav --into missing.v3d", 1, "missing.v3d: No such file or directory"},
      {"song.wav small.v3d", 2, "usage"},
      {"song.wav --into song.wav", 1, "song.wav: is the same file as the input song.wav"},
  };
  // The scene is tried in a scratch folder of its own under TMPDIR, removed however the run ends.
  ScratchDir tmp;
  for (const Case& c : cases) {
    const std::string big = FileBytes(dir / "big.v3d"), small = FileBytes(dir / "small.v3d");
    const std::string song = FileBytes(dir / "song.wav");
    const ProgramRun run = RunShellCommand("cd " + dir.Path() + " && TMPDIR=" + tmp.Path() + " " + VESK_BINARY_DIR +
                                           "/vesk-tool music " + c.args + " 2>&1");
    EXPECT_EQ(run.status, c.status) << c.args << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << ": " << run.output;
    EXPECT_EQ(FileBytes(dir / "big.v3d"), big);
    EXPECT_EQ(FileBytes(dir / "small.v3d"), small);
    EXPECT_EQ(FileBytes(dir / "song.wav"), song);
    EXPECT_TRUE(fs::is_empty(tmp.Path())) << c.args;
  }
  EXPECT_FALSE(fs::exists(dir / "missing.v3d"));
}
