// The engine's timeline: configuration, music and action marks.
#include "engine/VKL_Config.h"
#include "engine/VKL_DemoEngine.h"

#include <cstring>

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
  if (!ReadConfigFile(path, config)) return;
  keyboardRecording = config.keyboardRecording;
  playMarks = config.playMarks;
  loadMarks = config.loadMarks;
  saveMarks = config.saveMarks;
  useMusic = config.useMusic;
  startOffset = config.startOffset;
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
  if (!loadMarks) return;
  marks.ClearMarks();
  marks.LoadFile(path);
  if (startOffset != 0) {
    marks.SeekTo(startOffset);
    soundSys.SetPositionBytes(startOffset);
  } else if (startSeconds > 0.0f) {
    marks.SeekTo(soundSys.SecondsToBytes(startSeconds));
    soundSys.SetPositionSeconds(&startSeconds);
  }
}

bool DemoEngine::CheckMusicEnd() {
  const bool quit = soundSys.PollEnd();
  if (!soundSys.Ended()) return quit;
  ResetShowState();
  return false;
}
