#pragma once
#include <cstdint>

struct FileRefusal;

constexpr const char* kConfigFile = "escena/Config.ini";
// Whatever "MP3:" names, the music is the tail of the main scene file.
constexpr const char* kMusicFile = "escena/vesk.v3d";
// The music data starts at this byte of that file.
constexpr uint32_t kMusicDataOffset = 343770;
constexpr int kConfigKeyCount = 8;
// A configuration file is a few lines; anything larger is not one.
constexpr long long kMaxConfigBytes = 64 * 1024;

// The eight keys of the configuration file, in the order they are searched.
enum ConfigKey { kKeyboard, kRenderActions, kLoadActions, kSaveActions, kUseMp3, kStartOffset, kStartSeconds, kMp3 };
extern const char* const kConfigKeyNames[kConfigKeyCount];

// What the configuration file sets. The reader changes only the values of
// the keys it finds, so the caller's defaults stay for the others.
struct ShowConfig {
  bool keyboardRecording = false;
  bool playMarks = false;
  bool loadMarks = false;
  bool saveMarks = false;
  bool useMusic = false;
  uint32_t startOffset = 0;
  float startSeconds = 0.0f;  // whole seconds; also the seek keys' start
  char musicFile[64] = {};
  char musicNamed[64] = {};  // the text after "MP3:", for information only
  bool found[kConfigKeyCount] = {};
  // Set when "MP3STARTOFFSET:" holds no usable position (negative, or
  // beyond 32 bits): the text of the notice; the offset stays 0.
  char startOffsetProblem[160] = {};
};

// Reads the file at `path` into `config`. Each key is searched forward from
// where the previous search stopped; a '*' ends the search of the key being
// looked for. CR LF and a lone CR end a line like LF. False when the file
// cannot be read (missing, not a regular file, larger than kMaxConfigBytes):
// nothing changes then, and `refusal` (may be null) says why.
bool ReadConfigFile(const char* path, ShowConfig& config, FileRefusal* refusal = nullptr);
