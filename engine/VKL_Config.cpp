#include "engine/VKL_Config.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/VKL_RegularFile.h"

const char* const kConfigKeyNames[kConfigKeyCount] = {
    "KEYBOARD:", "RENDERACTIONS:", "LOADACTIONS:", "SAVEACTIONS:",
    "USEMP3:",   "MP3STARTOFFSET:", "MP3STARTSECONDS:", "MP3:"};

namespace {
constexpr int kTokenLength = 15;
constexpr int kEnd = -1;

// The file's text with every line end made '\n': CR LF (DOS) and a lone CR
// (old Mac) read like LF, so a file reads the same from any editor.
class ConfigText {
 public:
  explicit ConfigText(FILE* file) {
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
      if (c == '\r') {
        const int next = std::fgetc(file);
        if (next != '\n' && next != EOF) std::ungetc(next, file);
        c = '\n';
      }
      text.push_back(static_cast<char>(c));
    }
  }
  int Next() { return at < text.size() ? static_cast<unsigned char>(text[at++]) : kEnd; }
  size_t Position() const { return at; }
  void SetPosition(size_t position) { at = position; }

 private:
  std::string text;
  size_t at = 0;
};

// Searches `key` from the current position. Found: the text stands just
// after it. A '*' ends the search just after the '*'; the end of the text
// ends it back where it started.
bool FindKey(ConfigText& in, const char* key) {
  const size_t start = in.Position();
  const size_t length = std::strlen(key);
  size_t matched = 0;
  int c = in.Next();
  while (c != kEnd) {
    matched = (c == key[matched]) ? matched + 1 : 0;
    if (matched == length) return true;
    c = in.Next();
    if (c == '*') return false;
  }
  in.SetPosition(start);
  return false;
}

// Reads one value token: blanks skipped, then everything up to a newline,
// space, colon or tab (or comma for real numbers), which is consumed. Only
// the first 15 characters are kept; the end of the text also ends a token.
void ReadToken(ConfigText& in, bool real, char (&token)[kTokenLength + 1]) {
  int c;
  do c = in.Next();
  while (c == ' ' || c == '\t');
  int length = 0;
  while (c != kEnd) {
    if (length < kTokenLength) token[length++] = static_cast<char>(c);
    c = in.Next();
    if (c == '\n' || c == ' ' || c == ':' || c == '\t' || (real && c == ',')) break;
  }
  token[length] = '\0';
}

bool ReadSwitch(ConfigText& in) {
  char token[kTokenLength + 1];
  ReadToken(in, false, token);
  return std::atoi(token) == 1;
}

// A music position in bytes. A value below 0 or beyond 32 bits is no
// position: it is said in `problem` and the default 0 is kept.
uint32_t ReadOffset(ConfigText& in, char (&problem)[160]) {
  char token[kTokenLength + 1];
  ReadToken(in, false, token);
  const long long value = std::strtoll(token, nullptr, 10);
  if (value >= 0 && value <= 0xFFFFFFFFll) return static_cast<uint32_t>(value);
  std::snprintf(problem, sizeof problem,
                "MP3STARTOFFSET: %lld is not a music position (0 to 4294967295); the show starts at the default "
                "offset 0",
                value);
  return 0;
}

// Whole seconds as an unsigned count; negative values count as 0.
float ReadWholeSeconds(ConfigText& in) {
  char token[kTokenLength + 1];
  ReadToken(in, true, token);
  const double seconds = std::trunc(std::atof(token));
  if (!(seconds > 0.0)) return 0.0f;
  if (seconds >= 4294967295.0) return 4294967295.0f;
  return static_cast<float>(static_cast<uint32_t>(seconds));
}

void ReadRestOfLine(ConfigText& in, char (&text)[64]) {
  int length = 0;
  int c;
  do c = in.Next();
  while (c == ' ' || c == '\t');
  for (; c != kEnd && c != '\n'; c = in.Next())
    if (length < 63) text[length++] = static_cast<char>(c);
  text[length] = '\0';
}
}  // namespace

bool ReadConfigFile(const char* path, ShowConfig& config, FileRefusal* refusal) {
  FILE* file = OpenRegularFile(path, kMaxConfigBytes, refusal);
  if (!file) return false;
  ConfigText in(file);
  std::fclose(file);
  for (int key = 0; key < kConfigKeyCount; ++key) {
    if (!FindKey(in, kConfigKeyNames[key])) continue;
    config.found[key] = true;
    switch (key) {
      case kKeyboard: config.keyboardRecording = ReadSwitch(in); break;
      case kRenderActions: config.playMarks = ReadSwitch(in); break;
      case kLoadActions: config.loadMarks = ReadSwitch(in); break;
      case kSaveActions: config.saveMarks = ReadSwitch(in); break;
      case kUseMp3: config.useMusic = ReadSwitch(in); break;
      case kStartOffset: config.startOffset = ReadOffset(in, config.startOffsetProblem); break;
      case kStartSeconds: config.startSeconds = ReadWholeSeconds(in); break;
      case kMp3:
        ReadRestOfLine(in, config.musicNamed);
        std::snprintf(config.musicFile, sizeof config.musicFile, "%s", kMusicFile);
        break;
    }
  }
  return true;
}
