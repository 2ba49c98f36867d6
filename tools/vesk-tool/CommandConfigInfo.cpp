// vesk-tool config-info [FILE]: what the configuration file sets.
#include <cstdio>
#include <string>

#include "engine/VKL_Config.h"
#include "platform/VKL_RegularFile.h"
#include "tools/vesk-tool/ToolCommands.h"

namespace {
const char* OnOff(bool on) { return on ? "on" : "off"; }

// Prints one key's line: its name padded to 17 columns, then its value in words, then a note when
// the file did not set the key. A key with no case below prints only its name's note or a bare
// newline.
void PrintValue(const ShowConfig& c, int key) {
  const char* name = kConfigKeyNames[key];
  switch (key) {
    case kKeyboard: std::printf("%-17s keyboard recording %s", name, OnOff(c.keyboardRecording)); break;
    case kRenderActions: std::printf("%-17s action playback %s", name, OnOff(c.playMarks)); break;
    case kLoadActions: std::printf("%-17s loading the marks %s", name, OnOff(c.loadMarks)); break;
    case kSaveActions: std::printf("%-17s saving the marks %s", name, OnOff(c.saveMarks)); break;
    case kUseMp3: std::printf("%-17s music %s", name, OnOff(c.useMusic)); break;
    case kStartOffset: std::printf("%-17s start offset %u bytes", name, c.startOffset); break;
    case kStartSeconds: std::printf("%-17s start %.0f seconds", name, c.startSeconds); break;
    // When the file has no music line, "no music file" is followed by the not-found note from the
    // last line, since both test found[kMp3].
    case kMp3:
      if (c.found[kMp3])
        std::printf("%-17s music file \"%s\" (the line names %s)", name, c.musicFile, c.musicNamed);
      else
        std::printf("%-17s no music file", name);
      break;
  }
  // The empty string keeps exactly one newline per key, whether or not the key was found.
  std::printf("%s\n", c.found[key] ? "" : "  (not found: default)");
}
}  // namespace

// Takes at most one argument and reads kConfigFile without one. Returns 2 for usage, 1 when the
// file is refused, 0 otherwise.
int RunConfigInfo(const Args& args) {
  if (args.size() > 1) {
    std::fprintf(stderr, "usage: vesk-tool config-info [FILE]\n");
    return 2;
  }
  const std::string path = args.empty() ? kConfigFile : args[0];
  ShowConfig config;
  FileRefusal refusal;
  // A refused file is reported along with its consequence: the show falls back on every default.
  if (!ReadConfigFile(path.c_str(), config, &refusal)) {
    std::fprintf(stderr, "%s: %s; the show would run with every default (music off, no marks)\n", path.c_str(),
                 refusal.text);
    return 1;
  }
  std::printf("%s\n", path.c_str());
  for (int key = 0; key < kConfigKeyCount; ++key) PrintValue(config, key);
  // Both start settings can be set at once; this line says which one wins.
  if (config.startOffset != 0 && config.startSeconds > 0.0f)
    std::printf("the start offset in bytes takes precedence over the start in seconds\n");
  // startOffsetProblem is a C string, printed only when its first character is not zero.
  if (config.startOffsetProblem[0]) std::printf("%s\n", config.startOffsetProblem);
  std::string missing;
  // Each missing key is added with a leading space, so the line reads "keys not found: a b" or
  // "keys not found: none".
  for (int key = 0; key < kConfigKeyCount; ++key)
    if (!config.found[key]) missing += std::string(" ") + kConfigKeyNames[key];
  std::printf("keys not found:%s\n", missing.empty() ? " none" : missing.c_str());
  return 0;
}
