/*
 * Parses the command line against one table of options. Each option has a value name, a help line
 * and an apply function that stores its value into CommandLine or returns what it expected.
 * ParseCommandLine looks each argument's name up in the table and takes its value after '=' or
 * from the next argument. It stops at the first error with a one-line message. The help text is
 * built from the same table, and --help and --version are answered only after every argument has
 * parsed.
 */
#include "app/VKL_CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kMaxSide = 16384;

const char* ApplyHelp(CommandLine& line, const char*) {
  line.help = true;
  return nullptr;
}

const char* ApplyVersion(CommandLine& line, const char*) {
  line.version = true;
  return nullptr;
}

// A whole positive number up to kMaxSide, and where it ends.
bool ReadSide(const char* text, int& side, const char*& end) {
  // A leading digit is required because strtol would also accept a sign or leading spaces, so
  // '+800' and ' 800' are refused.
  if (*text < '0' || *text > '9') return false;
  char* stop = nullptr;
  const long value = std::strtol(text, &stop, 10);
  // Values beyond long's range come back clamped by strtol and fail here too.
  if (value < 1 || value > kMaxSide) return false;
  side = static_cast<int>(value);
  end = stop;
  return true;
}

const char* ApplyMode(CommandLine& line, const char* value) {
  const char* expected = "WxH with sides from 1 to 16384, e.g. 800x600";
  int width = 0;
  int height = 0;
  const char* end = nullptr;
  // For '800x600' the first read stops at 'x', and the second starts after it and must end the
  // text. '800x' and '800x600p' are refused.
  if (!ReadSide(value, width, end) || (*end != 'x' && *end != 'X')) return expected;
  if (!ReadSide(end + 1, height, end) || *end != '\0') return expected;
  line.width = width;
  line.height = height;
  line.skipDialog = true;
  return nullptr;
}

const char* ApplyWindow(CommandLine& line, const char*) {
  line.window = true;
  line.skipDialog = true;
  return nullptr;
}

const char* ApplyLoop(CommandLine& line, const char*) {
  line.loop = true;
  line.skipDialog = true;
  return nullptr;
}

const char* ApplyDesktop(CommandLine& line, const char*) {
  line.desktop = true;
  line.skipDialog = true;
  return nullptr;
}

const char* ApplyNoVsync(CommandLine& line, const char*) {
  line.novsync = true;
  return nullptr;
}

const char* ApplyAuthor(CommandLine& line, const char*) {
  line.author = true;
  line.capture.withConsole = true;
  return nullptr;
}

const char* ApplyAudioOffset(CommandLine& line, const char* value) {
  constexpr long kMaxOffsetMs = 10000;
  char* stop = nullptr;
  const long milliseconds = std::strtol(value, &stop, 10);
  // stop == value catches an empty or non-numeric value, and *stop catches trailing text such as
  // '200ms'. A leading sign is accepted here, so '-200' is taken.
  if (stop == value || *stop != '\0' || milliseconds < -kMaxOffsetMs || milliseconds > kMaxOffsetMs)
    return "whole milliseconds from -10000 to 10000";
  line.audioOffsetMs = static_cast<int>(milliseconds);
  return nullptr;
}

const char* ApplyData(CommandLine& line, const char* value) {
  if (*value == '\0') return "a folder";
  line.dataDir = value;
  return nullptr;
}

const char* ApplyRenderer(CommandLine& line, const char* value) {
  return RendererKindFromName(value, &line.renderer) ? nullptr : "gl1 or gles2";
}

const CommandOption* FindOption(const char* name, size_t length) {
  for (int i = 0; i < kCommandOptionCount; ++i) {
    const CommandOption& option = kCommandOptions[i];
    // Lengths must match exactly, so a prefix such as '--mod' finds nothing instead of matching
    // '--mode'.
    if (std::strlen(option.name) == length && std::strncmp(option.name, name, length) == 0) return &option;
  }
  return nullptr;
}

}  // namespace

// The order here is both the lookup order and the order of the --help lines. A new option needs
// only an entry, since the count below follows the array.
const CommandOption kCommandOptions[] = {
    {"--help", nullptr, "show this help and exit", ApplyHelp},
    {"--version", nullptr, "show the version and exit", ApplyVersion},
    {"--mode", "WxH", "skip the dialog; play at W x H pixels (default 640x480)", ApplyMode},
    {"--window", nullptr, "skip the dialog; play in a window instead of full screen", ApplyWindow},
    {"--loop", nullptr, "skip the dialog; restart the show when the music ends", ApplyLoop},
    {"--desktop", nullptr, "skip the dialog; full screen at desktop size, with bars", ApplyDesktop},
    {"--novsync", nullptr, "draw unthrottled instead of in step with the display", ApplyNoVsync},
    {"--author", nullptr, "F12 opens the author's console over the show", ApplyAuthor},
    {"--audio-offset", "MS", "the picture follows the sound by MS ms (negative: leads)", ApplyAudioOffset},
    {"--data", "DIR", "the folder that holds escena/", ApplyData},
    {"--renderer", "NAME", "draw with gl1 (fixed-function OpenGL, default) or gles2 (shaders)", ApplyRenderer},
    {"--capture", "DIR", "render the show headless into DIR: PNG frames, WAV, MP4", ApplyCaptureFolder},
    {"--fps", "N", "capture frame rate: 30 (default), 29.97, 60000/1001 ...", ApplyCaptureFps},
    {"--start", "S", "capture from S seconds of music (default: the show's start)", ApplyCaptureStart},
    {"--seconds", "S", "capture S seconds (default: to the end of the music)", ApplyCaptureSeconds},
    {"--part", "K/N", "capture the K-th of N equal spans of the show (to join)", ApplyCapturePart},
    {"--frames", "png|none", "capture PNG frames (default), or none: WAV and MP4 only", ApplyCaptureFrames},
};
const int kCommandOptionCount = static_cast<int>(sizeof kCommandOptions / sizeof kCommandOptions[0]);

std::string CommandLineHelp() {
  std::string help =
      "Usage: vesk [options]\n"
      "Plays the show found in the data folder. Without options a setup dialog asks\n"
      "for the resolution and a few choices first.\n\n";
  for (int i = 0; i < kCommandOptionCount; ++i) {
    const CommandOption& option = kCommandOptions[i];
    // Name and value name are joined first so that '%-18s' pads them as one column. A head longer
    // than 39 characters is cut.
    char head[40];
    std::snprintf(head, sizeof head, "%s%s%s", option.name, option.valueName ? " " : "",
                  option.valueName ? option.valueName : "");
    char line[160];
    std::snprintf(line, sizeof line, "  %-18s %s\n", head, option.help);
    help += line;
  }
  return help +
         "\nThe data folder is the one that holds escena/: the --data folder, else the\n"
         "working directory if it holds escena/, else the program's own folder if it\n"
         "does, else the folder above it. Escape or closing the window ends the show.\n";
}

ParseResult ParseCommandLine(int argc, const char* const* argv, CommandLine& line) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    const char* equals = std::strchr(argument, '=');
    // '--mode=800x600' gives a name length of 6, so only '--mode' is looked up and the value
    // starts after '='.
    const size_t nameLength = equals ? static_cast<size_t>(equals - argument) : std::strlen(argument);
    // An argument that does not start with '-' is never an option and ends parsing with an error.
    const CommandOption* option = argument[0] == '-' ? FindOption(argument, nameLength) : nullptr;
    if (!option) {
      std::fprintf(stderr, "vesk: unknown option '%s' (see vesk --help)\n", argument);
      return ParseResult::Error;
    }
    const char* value = nullptr;
    if (option->valueName) {
      if (equals) {
        value = equals + 1;
      } else if (i + 1 < argc) {
        // The next argument is taken as the value whatever it looks like. So '--audio-offset -200'
        // works, and '--data --window' takes '--window' as a folder.
        value = argv[++i];
      } else {
        std::fprintf(stderr, "vesk: %s needs a value: %s\n", option->name, option->valueName);
        return ParseResult::Error;
      }
    } else if (equals) {
      std::fprintf(stderr, "vesk: %s takes no value\n", option->name);
      return ParseResult::Error;
    }
    if (const char* expected = option->apply(line, value)) {
      std::fprintf(stderr, "vesk: bad value '%s' for %s: expected %s\n", value ? value : "", option->name, expected);
      return ParseResult::Error;
    }
  }
  // This is checked after the loop, so a bad argument anywhere is reported even with --help.
  // --help wins over --version when both are given.
  if (line.help) {
    std::fputs(CommandLineHelp().c_str(), stdout);
    return ParseResult::Done;
  }
  if (line.version) {
    std::printf("vesk %s\n", VESK_VERSION);
    return ParseResult::Done;
  }
  return ParseResult::Run;
}
