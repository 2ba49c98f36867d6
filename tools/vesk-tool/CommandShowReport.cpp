// vesk-tool show-report CAPTURE_DIR: the stretches of a captured show that a
// viewer would call washed out, black or frozen, with their times.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/vesk-tool/CaptureFrames.h"
#include "tools/vesk-tool/ToolCommands.h"

namespace {

const char kUsage[] = "show-report CAPTURE_DIR [--fps N] [--start S]";

// KindName gives the word printed in the report's first column for each StretchKind; the empty
// string after the switch covers a value outside its three cases.
const char* KindName(StretchKind kind) {
  switch (kind) {
    case StretchKind::WashedOut: return "washed out";
    case StretchKind::Black: return "black";
    case StretchKind::Frozen: return "frozen";
  }
  return "";
}

}  // namespace

int RunShowReport(const Args& args) {
  std::string folder;
  double fps = 30.0, start = 0.0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--fps" || a == "--start") {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "vesk-tool show-report: %s needs a value\nusage: vesk-tool %s\n", a.c_str(), kUsage);
        return 2;
      }
      // The ++i consumes the value, so the loop never takes it as the capture folder; --fps and
      // --start are checked against different bounds, and any failure ends the command with status
      // 2.
      const bool ok = a == "--fps" ? ParseNumberIn(args[++i], 0.001, 1000.0, &fps)
                                   : ParseNumberIn(args[++i], 0.0, 86400.0, &start);
      if (!ok) {
        std::fprintf(stderr, "vesk-tool show-report: %s takes a number (%s)\n", a.c_str(),
                     a == "--fps" ? "frames per second, above 0" : "seconds, 0 or more");
        return 2;
      }
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "vesk-tool show-report: unknown option %s\nusage: vesk-tool %s\n", a.c_str(), kUsage);
      return 2;
    } else if (folder.empty()) {
      folder = a;
    } else {
      std::fprintf(stderr, "vesk-tool show-report: more than one capture folder given\n");
      return 2;
    }
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: vesk-tool %s\n", kUsage);
    return 2;
  }
  CaptureFrameList frames;
  std::vector<FrameLook> looks;
  std::string why;
  // The predicate declines every frame and no thumbnail vector is passed, so this command asks
  // ReadCapture only for the per-frame looks.
  const auto noThumbnails = [](int) { return false; };
  if (!ListCaptureFrames(folder, &frames, &why) ||
      !ReadCapture(folder, frames, noThumbnails, 0, &looks, nullptr, &why)) {
    std::fprintf(stderr, "vesk-tool show-report: %s\n", why.c_str());
    return 1;
  }
  const std::vector<Stretch> stretches = FindStretches(looks, fps);
  int counts[3] = {0, 0, 0};
  for (const Stretch& s : stretches) {
    // A stretch's times are its frame indexes divided by fps, shifted by --start: at 30 fps with
    // --start 10, a stretch from frame 60 lasting 45 frames prints 12.00 - 13.50 s.
    const double from = start + s.firstFrame / fps, to = start + (s.firstFrame + s.frameCount) / fps;
    std::printf("%-10s  %8.2f - %8.2f s  (%.2f s, %s %.3f)\n", KindName(s.kind), from, to, to - from,
                s.kind == StretchKind::Black ? "darkest" : s.kind == StretchKind::WashedOut ? "brightest" : "brightness",
                s.peak);
    // This uses the kind's underlying value as the index, and the summary below relies on that
    // order: 0 washed out, 1 black, 2 frozen.
    ++counts[static_cast<int>(s.kind)];
  }
  // The summary spans the whole capture: 900 frames at 30 fps with --start 0 print 0.00 - 30.00 s.
  std::printf("%zu frames at %g fps (%.2f - %.2f s): %d washed out, %d black, %d frozen\n", looks.size(), fps, start,
              start + looks.size() / fps, counts[0], counts[1], counts[2]);
  return 0;
}
