#include "engine/VKL_Config.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const kConfigKeyNames[kConfigKeyCount] = {
    "KEYBOARD:", "RENDERACTIONS:", "LOADACTIONS:", "SAVEACTIONS:",
    "USEMP3:",   "MP3STARTOFFSET:", "MP3STARTSECONDS:", "MP3:"};

namespace {
constexpr int kTokenLength = 15;

// Searches `key` from the current position. Found: the file stands just
// after it. A '*' ends the search just after the '*'; the end of the file
// ends it back where it started.
bool FindKey(FILE* file, const char* key) {
  const long start = std::ftell(file);
  const size_t length = std::strlen(key);
  size_t matched = 0;
  int c = std::fgetc(file);
  while (c != EOF) {
    matched = (c == key[matched]) ? matched + 1 : 0;
    if (matched == length) return true;
    c = std::fgetc(file);
    if (c == '*') return false;
  }
  std::fseek(file, start, SEEK_SET);
  return false;
}

// Reads one value token: blanks skipped, then everything up to a newline,
// space, colon or tab (or comma for real numbers), which is consumed. Only
// the first 15 characters are kept; the end of the file also ends a token.
void ReadToken(FILE* file, bool real, char (&token)[kTokenLength + 1]) {
  int c;
  do c = std::fgetc(file);
  while (c == ' ' || c == '\t');
  int length = 0;
  while (c != EOF) {
    if (length < kTokenLength) token[length++] = static_cast<char>(c);
    c = std::fgetc(file);
    if (c == '\n' || c == ' ' || c == ':' || c == '\t' || (real && c == ',')) break;
  }
  token[length] = '\0';
}

bool ReadSwitch(FILE* file) {
  char token[kTokenLength + 1];
  ReadToken(file, false, token);
  return std::atoi(token) == 1;
}

uint32_t ReadOffset(FILE* file) {
  char token[kTokenLength + 1];
  ReadToken(file, false, token);
  return static_cast<uint32_t>(std::strtol(token, nullptr, 10));
}

// Whole seconds as an unsigned count; negative values count as 0.
float ReadWholeSeconds(FILE* file) {
  char token[kTokenLength + 1];
  ReadToken(file, true, token);
  const double seconds = std::trunc(std::atof(token));
  if (!(seconds > 0.0)) return 0.0f;
  if (seconds >= 4294967295.0) return 4294967295.0f;
  return static_cast<float>(static_cast<uint32_t>(seconds));
}

void ReadRestOfLine(FILE* file, char (&text)[64]) {
  int length = 0;
  int c;
  do c = std::fgetc(file);
  while (c == ' ' || c == '\t');
  for (; c != EOF && c != '\n'; c = std::fgetc(file))
    if (length < 63 && c != '\r') text[length++] = static_cast<char>(c);
  text[length] = '\0';
}
}  // namespace

bool ReadConfigFile(const char* path, ShowConfig& config) {
  FILE* file = std::fopen(path, "r");
  if (!file) return false;
  for (int key = 0; key < kConfigKeyCount; ++key) {
    if (!FindKey(file, kConfigKeyNames[key])) continue;
    config.found[key] = true;
    switch (key) {
      case kKeyboard: config.keyboardRecording = ReadSwitch(file); break;
      case kRenderActions: config.playMarks = ReadSwitch(file); break;
      case kLoadActions: config.loadMarks = ReadSwitch(file); break;
      case kSaveActions: config.saveMarks = ReadSwitch(file); break;
      case kUseMp3: config.useMusic = ReadSwitch(file); break;
      case kStartOffset: config.startOffset = ReadOffset(file); break;
      case kStartSeconds: config.startSeconds = ReadWholeSeconds(file); break;
      case kMp3:
        ReadRestOfLine(file, config.musicNamed);
        std::snprintf(config.musicFile, sizeof config.musicFile, "%s", kMusicFile);
        break;
    }
  }
  std::fclose(file);
  return true;
}
