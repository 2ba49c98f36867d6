// vesk-tool: command-line tools for show authors.
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "tools/vesk-tool/ToolCommands.h"

// One line per subcommand; each lives in its own Command*.cpp beside this file.
static const ToolCommand kCommands[] = {
    {"make-show",
     "make-show DIR [--seconds S | --music SONG] [--authoring]\n"
     "                           write the sample show (S seconds of music, default 180, or SONG with\n"
     "                           the timeline fitted to it) into DIR/escena",
     RunMakeShow},
    {"v2d-info", "v2d-info FILE            list the pictures of a V2D container and any problem", RunV2dInfo},
    {"config-info", "config-info [FILE]       print what Config.ini sets and which keys it lacks", RunConfigInfo},
    {"marks-dump", "marks-dump FILE          print an actions file as text, one mark per line", RunMarksDump},
    {"marks-build", "marks-build TEXT -o FILE build an actions file from that text", RunMarksBuild},
    {"scene-info", "scene-info FILE [--json] describe a V3D scene as it loads, or why it is refused", RunSceneInfo},
    {"render", "render FILE.v3d [--camera N] [--frame F] [--mode WxH] -o OUT.png\n"
               "                           draw one scene headless and save the frame as PNG", RunRender},
    {"show-report", "show-report CAPTURE_DIR [--fps N] [--start S]\n"
                    "                           list the washed-out, black and frozen stretches of a capture",
     RunShowReport},
    {"join",
     "join CAPTURE_DIR... -o FILE.mp4\n"
     "                           join captures of adjacent spans (vesk --capture DIR --part K/N) into\n"
     "                           FILE.mp4 and FILE.wav, equal to one capture of the whole span",
     RunJoin},
    {"timeline", "timeline DIR -o OUT.svg [--capture CAPTURE_DIR] [--fps N] [--bpm B] [--width W]\n"
                 "                           draw a show's music, marks and scene spans as an SVG picture",
     RunTimeline},
    {"import", "import MODEL -o SCENE.v3d [--fps N] [--scale S] [--up y|z]\n"
               "                           a 3DS, OBJ, glTF, FBX, Collada, ... model into a V3D scene", RunImport},
    {"import-worker", nullptr, RunImportWorker},  // not listed: the child process of import
    {"v2d-build", "v2d-build IMAGE... -o FILE.v2d [--for layer|flash|flare|particles] [--quality Q]\n"
                  "                           pictures (PNG, JPEG, ...) into a V2D container", RunV2dBuild},
    {"music", "music AUDIO --into escena/vesk.v3d\n"
              "                           put a song (MP3, or WAV encoded to MP3) after the scene in vesk.v3d", RunMusic},
    {"release", "release SHOWDIR -o NAME [--linux DIR] [--windows DIR] [--web DIR] [--title TEXT]\n"
                "                           the folder NAME (Windows, Linux and browser players, the show, README.txt)\n"
                "                           and NAME.zip",
     RunRelease},
    {"web", "web SHOWDIR -o DIR [--player DIR]\n"
            "                           the browser player with the show, for any static web server",
     RunWeb},
};

// Entries with a null usage, such as import-worker, are left out of the list.
static void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: vesk-tool COMMAND [ARGS]\n\ncommands:\n");
  for (const ToolCommand& c : kCommands)
    if (c.usage) std::fprintf(out, "  %s\n", c.usage);
}

int main(int argc, char** argv) {
  // With no command, the list goes to stderr and the status is 2. An explicit --help or -h prints
  // the same list to stdout with status 0.
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const ToolCommand& c : kCommands) {
    // Commands match by exact, case-sensitive name against the table in order.
    if (std::strcmp(c.name, argv[1])) continue;
    // An allocation failure (a file declaring more than memory holds) is
    // a message and a status, never an abort.
    try {
      // The command gets only the arguments after its name. For example, "vesk-tool web show -o
      // out" passes {"show", "-o", "out"} to RunWeb.
      return c.run(Args(argv + 2, argv + argc));
    } catch (const std::bad_alloc&) {
      std::fprintf(stderr, "vesk-tool %s: out of memory\n", argv[1]);
    } catch (const std::length_error&) {
      std::fprintf(stderr, "vesk-tool %s: out of memory (a size beyond what memory can hold)\n", argv[1]);
    }
    // Reached only after one of the two caught exceptions; any other exception is not caught here.
    return 1;
  }
  std::fprintf(stderr, "vesk-tool: unknown command '%s' (see vesk-tool --help)\n", argv[1]);
  // An unknown command is a usage error, so it gets status 2, the same as a command's bad
  // arguments.
  return 2;
}
