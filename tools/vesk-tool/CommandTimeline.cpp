// vesk-tool timeline DIR -o OUT.svg: one picture of a show. The music's
// waveform over a seconds and beat grid, every mark as a tick coloured by
// the kind of its action with its number, the spans of each scene, and,
// given a capture, a row of thumbnails and the frames' brightness.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tools/vesk-tool/CaptureFrames.h"
#include "tools/vesk-tool/TimelinePlan.h"
#include "tools/vesk-tool/ToolCommands.h"
#include "tools/authoring/JpegEncoder.h"
#include "tools/authoring/OutputFile.h"
#include "tools/authoring/XmlText.h"

namespace {

const char kUsage[] = "timeline DIR -o OUT.svg [--capture CAPTURE_DIR] [--fps N] [--bpm B] [--width W]";

// ParseArguments fills these options. fps turns capture frame indexes into seconds, and width is
// the whole SVG width, margins included.
struct TimelineOptions {
  std::string folder, output, capture;
  double fps = 30.0;
  double bpm = 120.0;  // the sample show's tempo; 0 draws no beat grid
  double width = 1920.0;
};

// looks holds one entry per capture frame in order; thumbnails holds entries only for the frames
// that the want predicate in RunTimeline accepts.
struct CaptureRow {
  std::vector<FrameLook> looks;
  std::vector<Thumbnail> thumbnails;
};

// These are row heights in SVG pixels. Each Draw step stacks its row below the previous one by
// advancing the running y.
constexpr int kLaneHeight = 44;
constexpr int kSceneRowHeight = 16;
constexpr int kWaveHeight = 110;
constexpr int kThumbnailWidth = 96;
constexpr int kBrightnessHeight = 70;

// Returns an empty string on success, otherwise the message to print. Each option consumes the
// next argument as its value, and a repeated option keeps its last value.
std::string ParseArguments(const Args& args, TimelineOptions* o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" || a == "--capture" || a == "--fps" || a == "--bpm" || a == "--width") {
      if (i + 1 >= args.size()) return a + " needs a value";
      const std::string& v = args[++i];
      if (a == "-o") o->output = v;
      if (a == "--capture") o->capture = v;
      if (a == "--fps" && !ParseNumberIn(v, 0.001, 1000.0, &o->fps)) return "--fps takes frames per second above 0";
      if (a == "--bpm" && !ParseNumberIn(v, 0.0, 1000.0, &o->bpm)) return "--bpm takes beats per minute (0: no beat grid)";
      if (a == "--width" && !ParseNumberIn(v, 400.0, 20000.0, &o->width)) return "--width takes 400 to 20000 pixels";
    } else if (!a.empty() && a[0] == '-') {
      return "unknown option " + a;
    } else if (o->folder.empty()) {
      o->folder = a;
    } else {
      return "more than one show folder given";
    }
  }
  if (o->folder.empty()) return "no show folder given";
  if (o->output.empty()) return "no output file given (-o OUT.svg)";
  return "";
}

// Standard base64 with '=' padding: every 3 input bytes become 4 characters, so 4 bytes give 8
// characters, the last two of them '='.
std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t n = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                       (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

// All coordinates and sizes are written with one decimal, for example 123.4, which keeps the SVG
// compact.
std::string Fixed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// Draw calls the row painters in order; each writes into body and advances y. The header and grid
// are built last because the picture's height and the grid's bottom are known only then. The class
// holds references to the plan and the options, so it must not outlive them; RunTimeline uses it
// as a temporary.
class TimelineSvg {
 public:
  TimelineSvg(const TimelinePlan& plan, const TimelineOptions& options)
      : plan(plan), options(options), plotWidth(options.width - kTimelineLeft - kTimelineRight) {}

  std::string Draw(const CaptureRow* capture) {
    // Starting at 56 leaves room above the plot for the title at y 22 and for the seconds labels,
    // which sit at gridTop - 10.
    y = 56;
    const double gridTop = y;
    DrawWaveform();
    DrawMarkLanes();
    DrawSceneRows();
    if (capture) DrawCapture(*capture);
    // A 16 px margin below the last row.
    const double height = y + 16;
    std::ostringstream head;
    head << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Fixed(options.width) << "\" height=\""
         << Fixed(height) << "\" viewBox=\"0 0 " << Fixed(options.width) << ' ' << Fixed(height)
         << "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n"
         << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    head << Text(10, 22, 15, "#000000", "start", Title());
    // The grid is emitted before body, and SVG paints in document order, so its lines lie beneath
    // every row.
    head << Grid(gridTop, y);
    return head.str() + body.str() + "</svg>\n";
  }

 private:
  // Maps seconds linearly onto the plot: 30 s of a 60 s plan lands at kTimelineLeft + plotWidth /
  // 2.
  double X(double seconds) const { return kTimelineLeft + seconds / plan.seconds * plotWidth; }

  // The string goes through XmlText before it is placed inside the text element; the numbers go
  // through Fixed.
  static std::string Text(double x, double y, int size, const char* colour, const char* anchor, const std::string& s) {
    std::ostringstream out;
    out << "<text x=\"" << Fixed(x) << "\" y=\"" << Fixed(y) << "\" font-size=\"" << size << "\" fill=\"" << colour
        << "\" text-anchor=\"" << anchor << "\">" << XmlText(s) << "</text>\n";
    return out.str();
  }

  std::string Title() const {
    // For a folder given with a trailing slash, such as "shows/demo/", filename() is empty, so the
    // title falls back to the folder as typed.
    std::string name = std::filesystem::path(options.folder).filename().string();
    if (name.empty()) name = options.folder;
    return name + ": " + Fixed(plan.seconds) + " s, " + std::to_string(plan.marks.size()) + " marks" +
           (plan.musicSeconds > 0 ? ", " + Fixed(plan.musicSeconds) + " s of music" : ", no music");
  }

  // Seconds labelled above the plot with lines through it; faint beat and bar lines.
  std::string Grid(double top, double bottom) const {
    std::ostringstream out;
    const double pixelsPerSecond = plotWidth / plan.seconds;
    if (options.bpm > 0) {
      // One beat in seconds, 0.5 at 120 bpm. Beat lines are drawn only when they fall at least 3
      // px apart, and every fourth beat, a bar line, is darker. At 120 bpm on a 1700 px plot of
      // 600 s, a beat is about 1.4 px, so no beat lines are drawn.
      const double beat = 60.0 / options.bpm;
      if (beat * pixelsPerSecond >= 3)
        for (int b = 0; b * beat <= plan.seconds; ++b)
          out << "<line x1=\"" << Fixed(X(b * beat)) << "\" y1=\"" << Fixed(top) << "\" x2=\"" << Fixed(X(b * beat))
              << "\" y2=\"" << Fixed(bottom) << "\" stroke=\"" << (b % 4 ? "#f0f0f0" : "#dcdcdc")
              << "\" stroke-width=\"1\"/>\n";
    }
    // Picks the smallest step that puts at least 60 px between labels, falling back to 600 s. A
    // 1700 px plot of 180 s gives 9.44 px per second: 5 s is 47 px and too close, so the step is
    // 10 s at 94 px.
    static const double kSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600};
    double step = kSteps[9];
    for (double s : kSteps)
      if (s * pixelsPerSecond >= 60) {
        step = s;
        break;
      }
    // The 1e-9 tolerance keeps a final line that falls exactly at plan.seconds from being lost to
    // rounding in k * step.
    for (int k = 0; k * step <= plan.seconds + 1e-9; ++k) {
      const double x = X(k * step);
      out << "<line x1=\"" << Fixed(x) << "\" y1=\"" << Fixed(top - 8) << "\" x2=\"" << Fixed(x) << "\" y2=\""
          << Fixed(bottom) << "\" stroke=\"#b4b4b4\" stroke-width=\"1\"/>\n";
      const int seconds = static_cast<int>(std::lround(k * step));
      // The label switches to minutes:seconds once the step or the value reaches a minute: 90
      // prints "1:30", 45 prints "45 s".
      const std::string label = step >= 60 || seconds >= 60
                                    ? std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") +
                                          std::to_string(seconds % 60)
                                    : std::to_string(seconds) + " s";
      out << Text(x + 2, top - 10, 11, "#404040", "start", label);
    }
    return out.str();
  }

  // Writes the row's label, and a colour swatch when one is given, in the left margin, centred on
  // a row of the given height that starts at y. It does not advance y.
  void RowName(const std::string& name, const char* colour, double height) {
    if (colour)
      body << "<rect x=\"8\" y=\"" << Fixed(y + height / 2 - 5) << "\" width=\"10\" height=\"10\" fill=\"" << colour
           << "\"/>\n";
    body << Text(24, y + height / 2 + 4, 12, "#202020", "start", name);
  }

  // Draws one vertical stroke per waveform column as M/V subpaths of a single path. Each column's
  // waveHigh and waveLow value is scaled by half the row height around the middle line, and the
  // bottom is kept at least 0.5 px below the top so silent columns still leave a mark.
  void DrawWaveform() {
    RowName(plan.musicSeconds > 0 ? "music" : "music (none)", nullptr, kWaveHeight);
    const double mid = y + kWaveHeight / 2.0, half = kWaveHeight / 2.0 - 2;
    body << "<path fill=\"none\" stroke=\"#566070\" stroke-width=\"1\" d=\"";
    const int columns = static_cast<int>(plan.waveLow.size());
    for (int c = 0; c < columns; ++c) {
      const double x = kTimelineLeft + (c + 0.5) * plotWidth / columns;
      const double top = mid - plan.waveHigh[c] * half, bottom = std::max(mid - plan.waveLow[c] * half, top + 0.5);
      body << 'M' << Fixed(x) << ' ' << Fixed(top) << 'V' << Fixed(bottom);
    }
    body << "\"/>\n";
    y += kWaveHeight + 6;
  }

  // One lane per kind of action; each mark a tick with its action number
  // beside it, numbers stacked in four levels so that close marks stay legible.
  void DrawMarkLanes() {
    // Every action kind gets a lane even when it has no marks; NoEffect is the only kind whose
    // lane is dropped, and only when no mark uses it.
    for (int k = 0; k < kActionKinds; ++k) {
      const ActionKind kind = static_cast<ActionKind>(k);
      const bool used = std::any_of(plan.marks.begin(), plan.marks.end(),
                                    [&](const PlannedMark& m) { return m.kind == kind; });
      if (!used && kind == ActionKind::NoEffect) continue;
      body << "<rect x=\"" << kTimelineLeft << "\" y=\"" << Fixed(y) << "\" width=\"" << Fixed(plotWidth)
           << "\" height=\"" << kLaneHeight << "\" fill=\"" << (k % 2 ? "#fafafa" : "#f4f4f4")
           << "\" fill-opacity=\"0.6\"/>\n";
      RowName(ActionKindName(kind), ActionKindColour(kind), kLaneHeight);
      // levelEnd holds, for each of four text levels, the x where its last number ends.
      double levelEnd[4] = {-1e9, -1e9, -1e9, -1e9};
      for (const PlannedMark& m : plan.marks) {
        if (m.kind != kind) continue;
        const double x = X(m.seconds);
        body << "<line x1=\"" << Fixed(x) << "\" y1=\"" << Fixed(y + 2) << "\" x2=\"" << Fixed(x) << "\" y2=\""
             << Fixed(y + kLaneHeight - 2) << "\" stroke=\"" << ActionKindColour(kind) << "\" stroke-width=\"2\"/>\n";
        const std::string number = std::to_string(m.action);
        int level = 0;
        // Level 0 is kept if it is free at x; otherwise the level whose text ends earliest is
        // chosen. Example: "12" at x 100 ends level 0 at 115.4; a mark at x 110 finds level 0 busy
        // and level 1 at -1e9, so its number goes to level 1.
        for (int l = 1; l < 4; ++l)
          if (levelEnd[level] > x && levelEnd[l] < levelEnd[level]) level = l;
        // 6.2 px per digit is the width estimate for the size-10 numbers.
        levelEnd[level] = x + 3 + 6.2 * number.size();
        body << Text(x + 2.5, y + 11 + 10 * level, 10, "#202020", "start", number);
      }
      y += kLaneHeight + 2;
    }
  }

  // Gives one row to each distinct scene number among the spans not marked second, sorted
  // ascending; all second spans share a single row that prints their scene numbers inside them.
  void DrawSceneRows() {
    std::vector<int> scenes;
    bool anySecond = false;
    for (const SceneSpan& s : plan.spans) {
      if (!s.second && std::find(scenes.begin(), scenes.end(), s.scene) == scenes.end()) scenes.push_back(s.scene);
      anySecond = anySecond || s.second;
    }
    std::sort(scenes.begin(), scenes.end());
    y += 4;
    for (int scene : scenes) DrawSpans("scene " + std::to_string(scene), scene, false);
    if (anySecond) DrawSpans("second scene", -1, true);
  }

  void DrawSpans(const std::string& name, int scene, bool second) {
    RowName(name, nullptr, kSceneRowHeight);
    for (const SceneSpan& s : plan.spans) {
      // A first-scene row takes only its own scene's spans; the second row takes every second
      // span, whatever its scene.
      if (s.second != second || (!second && s.scene != scene)) continue;
      const double x0 = X(s.from), x1 = X(s.to);
      // The width is at least 1 px, so very short spans stay visible.
      body << "<rect x=\"" << Fixed(x0) << "\" y=\"" << Fixed(y + 1) << "\" width=\"" << Fixed(std::max(x1 - x0, 1.0))
           << "\" height=\"" << kSceneRowHeight - 2 << "\" fill=\"" << SceneColour(s.scene) << "\"/>\n";
      // A scene number is printed only inside spans wider than 14 px, where it has room.
      if (second && x1 - x0 > 14) body << Text(x0 + 3, y + kSceneRowHeight - 4, 10, "#202020", "start", std::to_string(s.scene));
    }
    y += kSceneRowHeight;
  }

  // Each thumbnail is re-encoded as a quality-80 JPEG, embedded as a data URI and centred on its
  // frame's time. The row takes its height from the first thumbnail.
  void DrawCapture(const CaptureRow& capture) {
    y += 8;
    const double frameSeconds = 1.0 / options.fps;
    if (!capture.thumbnails.empty()) {
      const int h = capture.thumbnails.front().height;
      RowName("capture", nullptr, h);
      for (const Thumbnail& t : capture.thumbnails) {
        const std::vector<uint8_t> jpeg = EncodeJpeg(t.rgb.data(), t.width, t.height, 3, 80);
        body << "<image x=\"" << Fixed(X(t.frame * frameSeconds) - t.width / 2.0) << "\" y=\"" << Fixed(y)
             << "\" width=\"" << t.width << "\" height=\"" << t.height << "\" href=\"data:image/jpeg;base64,"
             << Base64(jpeg) << "\"/>\n";
      }
      y += h + 6;
    }
    RowName("brightness", nullptr, kBrightnessHeight);
    // Maps brightness 1 to the row's top and 0 to its bottom: 0.25 lands at y + 52.5.
    auto level = [&](double b) { return y + (1.0 - b) * kBrightnessHeight; };
    body << "<rect x=\"" << kTimelineLeft << "\" y=\"" << Fixed(y) << "\" width=\"" << Fixed(plotWidth)
         << "\" height=\"" << kBrightnessHeight << "\" fill=\"none\" stroke=\"#c8c8c8\"/>\n";
    // Dashed lines mark the kWashedOutAbove and kBlackBelow limits, so the curve can be read
    // against them.
    for (double limit : {kWashedOutAbove, kBlackBelow})
      body << "<line x1=\"" << kTimelineLeft << "\" y1=\"" << Fixed(level(limit)) << "\" x2=\""
           << Fixed(kTimelineLeft + plotWidth) << "\" y2=\"" << Fixed(level(limit))
           << "\" stroke=\"#e06060\" stroke-dasharray=\"4 3\" stroke-width=\"1\"/>\n";
    body << "<polyline fill=\"none\" stroke=\"#6a1b9a\" stroke-width=\"1.5\" points=\"";
    // One point per pixel column at most: the darkest and brightest frame of each.
    const int n = static_cast<int>(capture.looks.size());
    // column starts at -1 so the first frame writes nothing yet; low and high collect the darkest
    // and brightest frame within the current pixel column.
    int column = -1;
    double low = 1, high = 0;
    for (int i = 0; i <= n; ++i) {
      // The sentinel -2 after the last frame forces the final column to be written. Each column
      // writes two points, its low and its high, which draws a vertical stroke between them.
      const int c = i < n ? static_cast<int>(X(i * frameSeconds)) : -2;
      if (c != column && column >= 0) body << column << ',' << Fixed(level(low)) << ' ' << column << ',' << Fixed(level(high)) << ' ';
      if (i == n) break;
      if (c != column) low = 1, high = 0, column = c;
      low = std::min(low, capture.looks[i].brightness);
      high = std::max(high, capture.looks[i].brightness);
    }
    body << "\"/>\n";
    y += kBrightnessHeight;
  }

  // References to the caller's plan and options; see the class comment on lifetime.
  const TimelinePlan& plan;
  const TimelineOptions& options;
  const double plotWidth;
  // y is the top of the next row to be drawn; Draw resets it and every painter advances it.
  double y = 0;
  std::ostringstream body;
};

// The files the picture is made of: the show's marks and music, the capture's frames.
std::vector<std::string> FilesRead(const TimelinePlan& plan, const std::string& capture,
                                   const CaptureFrameList& frames) {
  // The list of files the picture is made from is handed to OutputProblem together with the output
  // path.
  std::vector<std::string> files = plan.filesRead;
  if (!capture.empty())
    for (const int frame : frames.present) files.push_back(CaptureFramePath(capture, frame));
  return files;
}

}  // namespace

int RunTimeline(const Args& args) {
  TimelineOptions options;
  const std::string problem = ParseArguments(args, &options);
  if (!problem.empty()) {
    std::fprintf(stderr, "vesk-tool timeline: %s\nusage: vesk-tool %s\n", problem.c_str(), kUsage);
    return 2;
  }
  // This is the same plot width that TimelineSvg computes.
  const double plotWidth = options.width - kTimelineLeft - kTimelineRight;
  std::string why;
  CaptureRow capture;
  CaptureFrameList captureFrames;
  double captureSeconds = 0;
  if (!options.capture.empty()) {
    // The thumbnails sit side by side: one for each slot of their width.
    const int slots = std::max(1, static_cast<int>(plotWidth / (kThumbnailWidth + 4)));
    // The lambda reads captureFrames.count by reference when it is called, after ListCaptureFrames
    // has filled it. It accepts only the middle frame of each slot: with 900 frames and 17 slots,
    // frame 26 is in slot 0, and (0.5 * 900 / 17) truncates to 26, so frame 26 is taken.
    auto want = [&](int frame) {
      const int frames = captureFrames.count;
      const int slot = static_cast<int>(static_cast<long long>(frame) * slots / std::max(frames, 1));
      return frame == static_cast<int>((slot + 0.5) * frames / slots);
    };
    if (!ListCaptureFrames(options.capture, &captureFrames, &why) ||
        !ReadCapture(options.capture, captureFrames, want, kThumbnailWidth, &capture.looks, &capture.thumbnails,
                     &why)) {
      std::fprintf(stderr, "vesk-tool timeline: %s\n", why.c_str());
      return 1;
    }
    // The capture's length in seconds goes to PlanTimeline; it stays 0 when no capture is given.
    captureSeconds = capture.looks.size() / options.fps;
  }
  TimelinePlan plan;
  if (!PlanTimeline(options.folder, captureSeconds, static_cast<int>(plotWidth), &plan, &why)) {
    std::fprintf(stderr, "vesk-tool timeline: %s\n", why.c_str());
    return 1;
  }
  // The output path is checked against the files read before any SVG is built.
  why = OutputProblem(options.output, FilesRead(plan, options.capture, captureFrames));
  if (why.empty()) {
    // Passing null when there is no capture leaves out the thumbnail and brightness rows.
    const std::string svg = TimelineSvg(plan, options).Draw(options.capture.empty() ? nullptr : &capture);
    WriteOutputFile(options.output, svg.data(), svg.size(), &why);
  }
  if (!why.empty()) {
    std::fprintf(stderr, "vesk-tool timeline: %s\n", why.c_str());
    return 1;
  }
  std::printf("%s: %.1f s, %zu marks%s\n", options.output.c_str(), plan.seconds, plan.marks.size(),
              options.capture.empty() ? "" : ", with the capture");
  return 0;
}
