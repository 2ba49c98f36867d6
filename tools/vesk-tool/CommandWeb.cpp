// vesk-tool web SHOWDIR -o DIR [--player DIR]: the browser player with the
// show, in a folder any static web server serves.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/vesk-tool/ToolCommands.h"
#include "tools/vesk-tool/WebShow.h"

namespace fs = std::filesystem;

namespace {
// VESK_WEB_PLAYER is pasted into this literal, so it must expand to a string literal.
const char kUsage[] =
    "usage: vesk-tool web SHOWDIR -o DIR [--player DIR]\n"
    "  writes DIR: the browser player (from --player, default " VESK_WEB_PLAYER ")\n"
    "  and SHOWDIR's escena/ packed for it; serve DIR with any static web server\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "vesk-tool web: %s\n%s", problem.c_str(), kUsage);
  // Status 2 is the bad-usage code shared by all the tool's commands.
  return 2;
}
}  // namespace

int RunWeb(const Args& args) {
  fs::path show, out, player = VESK_WEB_PLAYER;
  for (size_t i = 0; i < args.size(); ++i) {
    // Options and the show folder may come in any order. Each of -o and --player takes the
    // following argument, and if either is given twice the last one wins.
    if (args[i] == "-o" || args[i] == "--player") {
      if (i + 1 == args.size()) return Usage(args[i] + " needs a value");
      (args[i] == "-o" ? out : player) = args[i + 1];
      ++i;
    } else if (!args[i].empty() && args[i][0] == '-') {
      // Any other argument starting with '-', including a lone "-", is refused.
      return Usage("unknown option " + args[i]);
    } else if (show.empty()) {
      show = args[i];
    } else {
      return Usage("one show folder only (" + args[i] + ")");
    }
  }
  if (show.empty()) return Usage("no show folder given");
  if (out.empty()) return Usage("no output folder given (-o DIR)");
  std::error_code ignored;
  // The escena/ folder is checked here so that a wrong show folder fails before the output folder
  // is created.
  if (!fs::is_directory(show / "escena", ignored)) {
    std::fprintf(stderr, "vesk-tool web: %s holds no escena/ folder (make a show with 'vesk-tool make-show DIR')\n",
                 show.string().c_str());
    return 1;
  }
  std::string problem;
  if (!WriteWebFolder(player, show, out, problem)) {
    std::fprintf(stderr, "vesk-tool web: %s\n", problem.c_str());
    return 1;
  }
  std::printf("web player with the show of %s written to %s/\n", show.string().c_str(), out.string().c_str());
  return 0;
}
