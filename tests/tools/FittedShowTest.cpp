// make-show given the author's song: the sample timeline is spread over the
// song, every section in order and reached before the song ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/VKL_ByteReader.h"
#include "engine/VKL_Events.h"
#include "platform/VKL_Audio.h"
#include "support/ScratchDir.h"
#include "tools/AuthorFiles.h"
#include "tools/authoring/Mp3Encoder.h"
#include "tools/authoring/ShowArrangement.h"
#include "tools/authoring/ShowMaker.h"
#include "tools/authoring/ShowTimeline.h"

namespace {

// Reads records until ReadMarkRecord fails; a missing file gives no marks, and the order check
// then fails.
std::vector<ScriptMark> ReadMarks(const std::string& path) {
  std::vector<ScriptMark> marks;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return marks;
  ByteReader reader(file);
  for (ScriptMark mark; ReadMarkRecord(reader, mark);) marks.push_back(mark);
  std::fclose(file);
  return marks;
}

void WriteMonoMp3(const std::string& path, int rate, double seconds) {
  std::vector<int16_t> pcm(static_cast<size_t>(rate * seconds));
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(9000 * std::sin(i * 0.03));
  Mp3EncodeSettings settings;
  settings.sampleRate = rate;
  settings.channels = 1;
  std::vector<uint8_t> mp3;
  std::string error;
  ASSERT_TRUE(EncodeMp3(pcm.data(), pcm.size(), settings, mp3, error)) << error;
  // Writes the encoded bytes raw, so the file is an MP3 stream with no container added.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()), mp3.size());
}

}  // namespace

TEST(FittedShow, EverySectionOfTheSampleTimelineComesInOrderBeforeTheSongEnds) {
  ScratchDir dir;
  // Two songs that differ in format, rate and channel count: a 9 s stereo 44.1 kHz WAV and a 7 s
  // mono 48 kHz MP3.
  WriteToneWav(dir / "stereo.wav", 9.0);
  WriteMonoMp3(dir / "mono.mp3", 48000, 7.0);
  std::vector<int> sampleActions;
  // The order of actions in the default-length timeline is the reference each fitted show must
  // match.
  for (const ScriptMark& mark : BuildShowTimeline(kDefaultShowSeconds)) sampleActions.push_back(mark.action);
  AudioUseVirtual(true);
  for (const char* song : {"stereo.wav", "mono.mp3"}) {
    SCOPED_TRACE(song);
    ShowOptions options;
    std::string error;
    ASSERT_TRUE(LoadSong(dir / song, options.song, error)) << error;
    const std::string show = dir / (std::string(song) + "-show");
    ASSERT_TRUE(MakeShow(show, options, error)) << error;

    MusicStream music;
    const char* why = "";
    // The song is read back from the show's scene file at kMusicOffset, as the player would find
    // it.
    ASSERT_TRUE(music.Open((show + "/escena/vesk.v3d").c_str(), kMusicOffset, &why)) << why;
    // For example, at 44100 Hz with 4 bytes per frame, this is 176400 bytes per second.
    const double bytesPerSecond = static_cast<double>(music.Rate()) * music.BytesPerFrame();
    const double songSeconds = music.LengthBytes() / bytesPerSecond;
    // The stored song must last within 0.1 s of what LoadSong measured.
    EXPECT_NEAR(songSeconds, options.song.seconds, 0.1);

    const std::vector<ScriptMark> marks = ReadMarks(show + "/escena/actions.bin");
    std::vector<int> actions;
    for (const ScriptMark& mark : marks) {
      actions.push_back(mark.action);
      EXPECT_LT(mark.position, music.LengthBytes());
      EXPECT_EQ(mark.position % music.BytesPerFrame(), 0u);  // on whole sample frames of the song
    }
    EXPECT_EQ(actions, sampleActions);  // every cue, in the sample's order
    // Each section of the arrangement fitted to this song's length must hold at least one mark,
    // counting from 0.05 s before the section starts up to its end.
    for (const SectionSpan& section : ArrangeShow(songSeconds)) {
      const double from = section.firstBeat * SecondsPerBeat(), to = from + section.beats * SecondsPerBeat();
      int inside = 0;
      for (const ScriptMark& mark : marks)
        inside += mark.position / bytesPerSecond >= from - 0.05 && mark.position / bytesPerSecond < to;
      EXPECT_GT(inside, 0) << "section from " << from << " s";
    }
  }
  AudioUseVirtual(false);
}

TEST(FittedShow, TheCommandExplainsASongItCannotFit) {
  ScratchDir dir;
  // A song of only 2 s, and a text file that merely carries an .mp3 name.
  WriteToneWav(dir / "short.wav", 2.0);
  WriteTextFile(dir / "text.mp3", "not a song");
  const struct {
    std::string arguments;
    int status;
    const char* says;
  } cases[] = {
      {" --music", 2, "--music needs a song file"},
      {" --music short.wav --seconds 10", 2, "exclude each other"},
      {" --music short.wav", 1, "short.wav: the song lasts 2.0 s"},
      {" --music text.mp3", 1, "text.mp3: not an MP3 or WAV file"},
      {" --music .", 1, ".: is a folder"},
  };
  for (const auto& c : cases) {
    // Runs from the scratch folder, so relative names such as short.wav resolve there.
    const ProgramRun run = RunShellCommand("cd " + dir.Path() + " && " + std::string(VESK_BINARY_DIR) +
                                           "/vesk-tool make-show show" + c.arguments + " 2>&1");
    // In the table, status 2 marks misused options and status 1 marks a song that cannot be used.
    EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}
