// vesk-tool v2d-info FILE: lists the pictures of a V2D container and every
// problem the engine would meet loading it.
#include <cstdio>
#include <string>
#include <vector>

#include "fx2d/VKL_Layer2D.h"
#include "fx2d/VKL_V2DReader.h"
#include "textures/VKL_PictureLimits.h"
#include "textures/VKL_TextureLoader.h"
#include "tools/vesk-tool/ToolCommands.h"

namespace {
// Decodes the record's picture; returns what went wrong, empty if nothing.
// A picture is held to the limits of the largest V2D use (a full-screen
// layer) before anything is allocated for it.
std::string DecodeProblem(V2DReader& v2d, const V2DRecord& record, TextureLoader& loader) {
  loader.ProbeStream(v2d.PictureStream(record));
  if (loader.LastError()[0]) return loader.LastError();
  char why[320];
  if (!CheckPicture(loader, TextureUse::LayerPicture, record.jpegSize, why, sizeof why)) return why;
  std::vector<unsigned char> pixels(loader.PictureBytes());
  if (!loader.DecodeStream(v2d.PictureStream(record), pixels.data(), pixels.size())) return loader.LastError();
  return "";
}

// The record's name for the terminal: control bytes shown as '?'.
std::string PrintableName(const char* name) {
  std::string text = "\"";
  for (const char* c = name; *c; ++c) text += (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f) ? '?' : *c;
  return text + "\"";
}
}  // namespace

int RunV2dInfo(const Args& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: vesk-tool v2d-info FILE\n");
    return 2;
  }
  const char* path = args[0].c_str();
  V2DReader v2d(path);
  if (!v2d.IsOpen()) {
    std::fprintf(stderr, "vesk-tool v2d-info: cannot open %s: %s\n", args[0].c_str(), v2d.OpenFailure());
    return 1;
  }
  std::printf("%s: %d picture record%s\n", path, v2d.Count(), v2d.Count() == 1 ? "" : "s");
  std::printf("%4s  %-20s %4s  %10s  %11s  %s\n", "#", "name", "slot", "JPEG bytes", "size", "problem");
  int problems = 0;
  V2DRecord record;
  while (v2d.NextRecord(&record, 0)) {
    TextureLoader loader;
    std::string problem = DecodeProblem(v2d, record, loader);
    if (record.slot >= Layer2D::kPictureCount) {
      const std::string slotProblem =
          "slot " + std::to_string(record.slot) + " is outside a picture layer's 0 to 9";
      problem = problem.empty() ? slotProblem : slotProblem + "; " + problem;
    }
    const std::string size = std::to_string(loader.Width()) + " x " + std::to_string(loader.Height());
    std::printf("%4d  %-20s %4d  %10d  %11s  %s\n", record.index + 1, PrintableName(record.name).c_str(),
                record.slot, record.jpegSize, size.c_str(), problem.empty() ? "-" : problem.c_str());
    if (!problem.empty()) ++problems;
  }
  if (v2d.Problem()[0]) {
    std::printf("problem: %s\n", v2d.Problem());
    ++problems;
  }
  std::printf("%d problem%s found\n", problems, problems == 1 ? "" : "s");
  return problems ? 1 : 0;
}
