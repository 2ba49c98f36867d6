#pragma once
#include <string>

#include "capture/VKL_CaptureSettings.h"
#include "render/VKL_Renderer.h"

// What the command line asked for. With no options the program behaves as
// designed: setup dialog, then the show.
struct CommandLine {
  bool help = false;
  bool version = false;
  bool skipDialog = false;  // set by --mode, --window, --loop and --desktop
  int width = 0;            // --mode; 0 when not given
  int height = 0;
  bool window = false;
  bool loop = false;
  bool desktop = false;  // --desktop: full screen at the desktop's resolution
  bool novsync = false;  // --novsync: present unthrottled
  bool author = false;   // --author: the author's console (F12) even without keyboard recording
  int audioOffsetMs = 0;  // --audio-offset: the picture follows the sound by this much
  std::string dataDir;  // --data; empty when not given
  RendererKind renderer = RendererKind::kGL1;  // --renderer
  CaptureSettings capture;  // --capture, --fps, --start, --seconds, --part, --frames
};

// One command-line option. `apply` takes the option's value (null for an
// option without one) and returns null when it is good, or a short text
// saying what was expected.
struct CommandOption {
  const char* name;       // "--mode"
  const char* valueName;  // "WxH", or null for a switch
  const char* help;
  const char* (*apply)(CommandLine& line, const char* value);
};

extern const CommandOption kCommandOptions[];
extern const int kCommandOptionCount;

enum class ParseResult {
  Run,    // go on with `line`
  Done,   // --help or --version was answered: exit 0
  Error,  // a one-line error was printed to stderr: exit 2
};

// What --help prints: the options and where the show is looked for.
std::string CommandLineHelp();

// Reads argv into `line`. Values follow their option as the next argument or
// after '=' (--mode=800x600). Prints the help and version texts itself.
ParseResult ParseCommandLine(int argc, const char* const* argv, CommandLine& line);
