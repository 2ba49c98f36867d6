// The engine's timeline: configuration, music and action marks.
#include "engine/VKL_Config.h"
#include "engine/VKL_DemoEngine.h"

#include <cstdio>
#include <cstring>

#include "platform/VKL_Notify.h"
#include "platform/VKL_RegularFile.h"

// Fills the parsed config with the engine's current values first, so any key the file leaves out
// keeps its value. When the file cannot be read, the function returns before copying anything back
// and only shows a notice.
void DemoEngine::ReadConfig(const char* path) {
  ShowConfig config;
  config.keyboardRecording = keyboardRecording;
  config.playMarks = playMarks;
  config.loadMarks = loadMarks;
  config.saveMarks = saveMarks;
  config.useMusic = useMusic;
  config.startOffset = startOffset;
  config.startSeconds = startSeconds;
  std::memcpy(config.musicFile, musicFile, sizeof musicFile);
  FileRefusal refusal;
  if (!ReadConfigFile(path, config, &refusal)) {
    NotifyFileProblem("Config Loading ERROR",
                      "Config.ini can't be read: the show runs with the defaults (music off, no marks).", path,
                      refusal.text, NotifyKind::Information);
    return;
  }
  // A bad start offset is only reported; the other settings from the file still apply below.
  if (config.startOffsetProblem[0])
    Notify("Config Loading ERROR", config.startOffsetProblem, NotifyKind::Information);
  keyboardRecording = config.keyboardRecording;
  playMarks = config.playMarks;
  loadMarks = config.loadMarks;
  saveMarks = config.saveMarks;
  useMusic = config.useMusic;
  startOffset = config.startOffset;
  // The seconds start, and the seek target with it, changes only when the file sets that key; an
  // absent key leaves both as they were.
  if (config.found[kStartSeconds]) startSeconds = seekSeconds = config.startSeconds;
  std::memcpy(musicFile, config.musicFile, sizeof musicFile);
}

void DemoEngine::SetShowLoop(bool on) { soundSys.SetShowLoop(on); }

void DemoEngine::StartMusic(uint32_t dataOffset) {
  if (useMusic) soundSys.OpenAndPlay(musicFile, dataOffset);
}

void DemoEngine::StopMusic() {
  if (useMusic) soundSys.Free();
}

// Loads the marks and moves music and marks to the configured start: the
// offset in bytes when it is set, else the start in seconds. The marks follow
// the start as configured, the music as far as its length allows.
void DemoEngine::PrepareTimeline(const char* path) {
  // When marks are not loaded, the function also returns before any seek, so the music keeps its
  // start position.
  if (!loadMarks) return;
  marks.ClearMarks();
  marks.LoadFile(path);
  // The offset is checked only once the music's length is known (above zero). For example, an
  // offset of 5000 with 4000 bytes of music is reset to 0, and the seconds start below applies
  // instead if it is set.
  if (startOffset != 0 && soundSys.LengthBytes() > 0 && startOffset >= soundSys.LengthBytes()) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "MP3STARTOFFSET: %u lies outside the music (%u bytes); the show starts at the default offset 0",
                  startOffset, soundSys.LengthBytes());
    Notify("Config Loading ERROR", text, NotifyKind::Information);
    startOffset = 0;
  }
  if (startOffset != 0) {
    marks.SeekTo(startOffset);
    soundSys.SetPositionBytes(startOffset);
  } else if (startSeconds > 0.0f) {
    // The marks are positioned in bytes, so the seconds start is converted first. The music is
    // positioned by seconds through a pointer.
    marks.SeekTo(soundSys.SecondsToBytes(startSeconds));
    soundSys.SetPositionSeconds(&startSeconds);
  }
}

// While the music plays, this returns PollEnd's quit request. Once the music has ended, the show
// state is reset and no quit is reported.
bool DemoEngine::CheckMusicEnd() {
  const bool quit = soundSys.PollEnd();
  if (!soundSys.Ended()) return quit;
  ResetShowState();
  return false;
}
