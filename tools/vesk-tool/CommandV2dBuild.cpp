// vesk-tool v2d-build IMAGE... -o FILE.v2d [--for layer|flash|flare|particles]
// [--quality Q]: pictures into a V2D container, fitted to what its owner
// loads, so that the engine takes the file without a notice.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fx2d/VKL_Layer2D.h"
#include "fx2d/VKL_LensFlare.h"
#include "fx2d/VKL_Particle_Emit.h"
#include "tools/vesk-tool/ToolCommands.h"
#include "tools/authoring/JpegEncoder.h"
#include "tools/authoring/OutputFile.h"
#include "tools/authoring/PictureDecoder.h"
#include "tools/authoring/V2DWriter.h"

namespace {

const char kUsage[] = "v2d-build IMAGE... -o FILE.v2d [--for layer|flash|flare|particles] [--quality Q]";

// What each owner of a V2D container takes.
struct Owner {
  const char* name;
  const char* description;
  // A request must give between fewest and most pictures, both inclusive.
  size_t fewest, most;  // pictures
  int exactSide;        // every picture scaled to this square size; 0 = kept
  int largestSide;      // larger pictures are scaled down to fit
};

constexpr int kLargestPicture = 4096;

// The first entry, layer, is the default owner, which Request points at; the table order therefore
// matters.
const Owner kOwners[] = {
    {"layer", "a picture layer (one picture per slot 0 to 9)", 1, Layer2D::kPictureCount, 0, kLargestPicture},
    {"flash", "a flash overlay (it shows the first picture)", 1, 1, 0, kLargestPicture},
    {"flare", "a lens flare (five 128 x 128 pictures, slots 0 to 4)", LensFlare::kMaxPictures, LensFlare::kMaxPictures,
     LensFlare::kPictureSide, LensFlare::kPictureSide},
    {"particles", "a particle system (up to three pictures of at most 32 x 32)", 1, ParticleSystem::kPictureSlots, 0,
     ParticleSystem::kPictureSide},
};

struct Request {
  std::vector<std::string> images;
  std::string output;
  const Owner* owner = &kOwners[0];
  // The JPEG quality, 1 to 100, used when each picture is encoded.
  long quality = 90;
};

std::string ParseArguments(const Args& args, Request* r) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" || a == "--for" || a == "--quality") {
      if (i + 1 == args.size()) return a + " needs a value";
      const std::string& v = args[++i];
      if (a == "-o") {
        r->output = v;
      } else if (a == "--for") {
        // The owner is reset to null so that an unknown name is caught by the check below; if
        // --for is given more than once, the last one wins.
        r->owner = nullptr;
        for (const Owner& o : kOwners)
          if (v == o.name) r->owner = &o;
        if (!r->owner) return "--for takes layer, flash, flare or particles";
      } else {
        // end must reach the string's terminator, so trailing text such as "90%" is rejected along
        // with values outside 1 to 100.
        char* end = nullptr;
        r->quality = std::strtol(v.c_str(), &end, 10);
        if (v.empty() || *end || r->quality < 1 || r->quality > 100) return "--quality takes 1 to 100";
      }
    } else if (!a.empty() && a[0] == '-') {
      return "unknown option " + a;
    } else {
      r->images.push_back(a);
    }
  }
  if (r->images.empty()) return "no picture given";
  if (r->output.empty()) return "no output file given (-o FILE.v2d)";
  const Owner& o = *r->owner;
  // Example: --for flash with two pictures prints "--for flash takes 1 picture, not 2: it is for a
  // flash overlay (it shows the first picture)".
  if (r->images.size() < o.fewest || r->images.size() > o.most) {
    const std::string count =
        o.fewest == o.most ? std::to_string(o.most) : std::to_string(o.fewest) + " to " + std::to_string(o.most);
    return std::string("--for ") + o.name + " takes " + count + " picture" + (o.most == 1 ? "" : "s") + ", not " +
           std::to_string(r->images.size()) + ": it is for " + o.description;
  }
  return "";
}

// The size the owner loads: exact, or the picture's own scaled down to fit.
void FittedSize(const Owner& o, int width, int height, int* w, int* h) {
  // An exact side makes every picture square, whatever its aspect ratio.
  if (o.exactSide) {
    *w = *h = o.exactSide;
    return;
  }
  // Pictures are only ever scaled down, with sizes truncated. For a layer, 8000 x 2000 gives k
  // 0.512 and becomes 4096 x 1024; the max with 1 keeps a 5000 x 1 strip from shrinking to zero
  // height.
  const double k = std::min(1.0, static_cast<double>(o.largestSide) / std::max(width, height));
  *w = std::max(1, static_cast<int>(width * k));
  *h = std::max(1, static_cast<int>(height * k));
}

}  // namespace

int RunV2dBuild(const Args& args) {
  Request r;
  const std::string problem = ParseArguments(args, &r);
  if (!problem.empty()) {
    std::fprintf(stderr, "vesk-tool v2d-build: %s\nusage: vesk-tool %s\n", problem.c_str(), kUsage);
    return 2;
  }
  // The output path is checked against the input pictures before any picture is decoded.
  if (const std::string unusable = OutputProblem(r.output, r.images); !unusable.empty()) {
    std::fprintf(stderr, "vesk-tool v2d-build: %s\n", unusable.c_str());
    return 1;
  }
  V2DWriter writer;
  for (size_t i = 0; i < r.images.size(); ++i) {
    texgen::RgbImage picture;
    std::string error;
    // Held to the largest picture the player shows: the owners of smaller
    // pictures take them scaled down.
    if (!DecodePictureFile(r.images[i], TextureUse::LayerPicture, picture, error)) {
      std::fprintf(stderr, "vesk-tool v2d-build: %s\n", error.c_str());
      return 1;
    }
    int width = 0, height = 0;
    FittedSize(*r.owner, picture.width, picture.height, &width, &height);
    // A picture is rescaled, with a note on stderr, only when the fitted size differs from its
    // own.
    if (width != picture.width || height != picture.height) {
      std::fprintf(stderr, "vesk-tool v2d-build: note: %s scaled from %d x %d to %d x %d for %s\n",
                   r.images[i].c_str(), picture.width, picture.height, width, height, r.owner->description);
      picture = ScalePicture(picture, width, height);
    }
    const std::vector<uint8_t> jpeg = EncodeJpeg(picture.pixels.data(), width, height, 3, static_cast<int>(r.quality));
    // Each picture is stored under its file name, cut to at most 255 bytes, in a slot equal to its
    // position on the command line.
    const std::string name = std::filesystem::path(r.images[i]).filename().string().substr(0, 255);
    // An empty encoding and a failed Add are both reported as an encoding failure, and the command
    // stops before anything is saved.
    if (jpeg.empty() || !writer.Add(name, static_cast<uint8_t>(i), jpeg)) {
      std::fprintf(stderr, "vesk-tool v2d-build: %s: cannot encode the picture\n", r.images[i].c_str());
      return 1;
    }
    std::printf("  slot %zu  %-24s %d x %d\n", i, name.c_str(), width, height);
  }
  std::string why;
  // Save runs only after every picture has been added, so any earlier failure leaves the output
  // file unwritten.
  if (!writer.Save(r.output, &why)) {
    std::fprintf(stderr, "vesk-tool v2d-build: %s\n", why.c_str());
    return 1;
  }
  std::printf("%s: %zu picture%s for %s\n", r.output.c_str(), writer.Count(), writer.Count() == 1 ? "" : "s",
              r.owner->description);
  return 0;
}
