// vesk-tool make-show DIR [--seconds S | --music SONG] [--authoring]: writes
// the sample show into DIR/escena/, with its own music or fitted to a song.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/VKL_Audio.h"
#include "tools/vesk-tool/ToolCommands.h"
#include "tools/authoring/ShowMaker.h"

namespace {

// Prints the help, with the default and the range of seconds taken from the show maker's
// constants, and returns 2 so callers can write return Usage() directly.
int Usage() {
  std::fprintf(stderr,
               "usage: vesk-tool make-show DIR [--seconds S | --music SONG] [--authoring]\n"
               "  writes the sample show into DIR/escena/; S is the music's length in seconds\n"
               "  (default %.0f, %.0f to %.0f); --music puts SONG (MP3 or WAV) in its place and fits the\n"
               "  timeline to its length; --authoring also switches keyboard recording and saving on\n",
               kDefaultShowSeconds, kMinShowSeconds, kMaxShowSeconds);
  return 2;
}

// A decimal number with nothing after it.
bool ParseSeconds(const std::string& text, double& seconds) {
  // Accepts whatever strtod reads when nothing follows it, so "+3", "1e2" and "inf" pass; no range
  // is checked here. On failure `seconds` is still overwritten.
  char* end = nullptr;
  seconds = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0';
}

}  // namespace

int RunMakeShow(const Args& args) {
  std::string dir, songPath;
  bool haveSeconds = false;
  ShowOptions options;
  // Options may come in any order; the first word without a dash becomes DIR, and a second such
  // word is a usage error.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--authoring") {
      options.authoring = true;
    } else if (args[i] == "--seconds") {
      // The value goes straight into options.seconds; a missing or non-numeric value ends with the
      // usage.
      if (i + 1 == args.size() || !ParseSeconds(args[i + 1], options.seconds)) {
        std::fprintf(stderr, "vesk-tool make-show: --seconds needs a number\n");
        return Usage();
      }
      haveSeconds = true;
      ++i;
    } else if (args[i] == "--music") {
      if (i + 1 == args.size()) {
        std::fprintf(stderr, "vesk-tool make-show: --music needs a song file\n");
        return Usage();
      }
      songPath = args[++i];
    } else if (!args[i].empty() && args[i][0] == '-') {
      std::fprintf(stderr, "vesk-tool make-show: unknown option '%s'\n", args[i].c_str());
      return Usage();
    } else if (dir.empty()) {
      dir = args[i];
    } else {
      return Usage();
    }
  }
  if (dir.empty()) return Usage();
  // The conflict is checked after the loop, so it is caught whichever of the two options comes
  // first.
  if (haveSeconds && !songPath.empty()) {
    std::fprintf(stderr, "vesk-tool make-show: --seconds and --music exclude each other: the song sets the length\n");
    return Usage();
  }
  std::string error;
  AudioUseVirtual(true);
  if (!songPath.empty() && !LoadSong(songPath, options.song, error)) {
    std::fprintf(stderr, "vesk-tool make-show: %s\n", error.c_str());
    return 1;
  }
  // MakeShow reports each file as a line relative to DIR; the line is printed with DIR in front
  // and flushed at once, so progress shows up even when stdout is a pipe.
  const bool made = MakeShow(dir, options, error, [&dir](const std::string& line) {
    std::printf("%s/%s\n", dir.c_str(), line.c_str());
    std::fflush(stdout);
  });
  if (!made) {
    std::fprintf(stderr, "vesk-tool make-show: %s\n", error.c_str());
    return 1;
  }
  // Without a song the summary gives options.seconds; with one it gives the length and the
  // description that LoadSong stored in options.song.
  if (songPath.empty())
    std::printf("sample show written to %s/escena (%.0f s of music%s)\n", dir.c_str(), options.seconds,
                options.authoring ? ", authoring on" : "");
  else
    std::printf("sample show written to %s/escena (%s, %.1f s, %s%s)\n", dir.c_str(), songPath.c_str(),
                options.song.seconds, options.song.what.c_str(), options.authoring ? ", authoring on" : "");
  return 0;
}
