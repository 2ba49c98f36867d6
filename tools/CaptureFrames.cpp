/*
 * Reads a capture folder's numbered PNG frames in order and turns each into a mean brightness and
 * a flag saying whether it repeats the frame before it, keeping a box-filtered thumbnail for the
 * frames the caller asks for. ReadCapture holds the previous frame's pixels for that comparison
 * and swaps buffers, so each frame is decoded into storage that is reused. FindStretches then
 * scans those per-frame looks, without touching any pixels, for washed-out, black and frozen runs.
 * It returns them sorted by their first frame.
 */
#include "tools/CaptureFrames.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

bool ReadRgbPng(const std::string& path, std::vector<uint8_t>* pixels, int* width, int* height, std::string* why) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *why = path + ": " + image.message;
    return false;
  }
  // The format is set before PNG_IMAGE_SIZE so the buffer holds 3 bytes per pixel: a 640 x 480
  // picture needs 921600 bytes.
  image.format = PNG_FORMAT_RGB;
  pixels->resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for packed rows, top row first.
  if (!png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr)) {
    *why = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return true;
}

namespace {

double MeanLuma(const std::vector<uint8_t>& rgb) {
  double sum = 0.0;
  // Rec. 601 luma weights; the i + 2 bound skips any trailing partial pixel.
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) sum += 0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2];
  const size_t count = rgb.size() / 3;
  // Dividing by 255 maps the mean to 0..1; an empty buffer gives 0 rather than dividing by zero.
  return count ? sum / count / 255.0 : 0.0;
}

// Box-filtered reduction to `width` pixels across, keeping the aspect ratio.
Thumbnail Shrink(const std::vector<uint8_t>& rgb, int w, int h, int width, int frame) {
  // The width is clamped to 1..w, and the height keeps the aspect: 1920 x 1080 shrunk to 160 wide
  // gives 1080 * 160 / 1920 = 90 rows.
  Thumbnail t{frame, std::max(1, std::min(width, w)), 1, {}};
  t.height = std::max(1, h * t.width / w);
  t.rgb.resize(static_cast<size_t>(t.width) * t.height * 3);
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      // Each output pixel averages the source box [x0, x1) x [y0, y1): at 1920 to 160, column 0
      // covers source columns 0 to 11. The max keeps every box at least one pixel wide.
      const int x0 = x * w / t.width, x1 = std::max(x0 + 1, (x + 1) * w / t.width);
      const int y0 = y * h / t.height, y1 = std::max(y0 + 1, (y + 1) * h / t.height);
      unsigned sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 3; ++c) sum[c] += rgb[(static_cast<size_t>(sy) * w + sx) * 3 + c];
      const unsigned n = static_cast<unsigned>((x1 - x0) * (y1 - y0));
      // Integer division truncates the mean of each channel.
      for (int c = 0; c < 3; ++c) t.rgb[(static_cast<size_t>(y) * t.width + x) * 3 + c] = static_cast<uint8_t>(sum[c] / n);
    }
  return t;
}

// Appends every run of frames for which `in` holds that lasts longer than
// `seconds`, with its brightest or (`brightest` false) darkest frame.
void AddRuns(const std::vector<FrameLook>& looks, double fps, double seconds, StretchKind kind,
             const std::function<bool(int)>& in, bool brightest, std::vector<Stretch>* out) {
  const int n = static_cast<int>(looks.size());
  for (int i = 0; i < n;) {
    if (!in(i)) {
      ++i;
      continue;
    }
    int j = i;
    double peak = looks[i].brightness;
    // The run extends while the predicate holds, tracking the highest or lowest brightness.
    while (j < n && in(j)) {
      peak = brightest ? std::max(peak, looks[j].brightness) : std::min(peak, looks[j].brightness);
      ++j;
    }
    // A run must be strictly longer than the limit: at 30 fps a black run needs 31 frames, because
    // 30 / 30 is exactly 1 s.
    if ((j - i) / fps > seconds) out->push_back({kind, i, j - i, peak});
    i = j;
  }
}

}  // namespace

std::vector<std::string> CaptureFrameFiles(const std::string& folder) {
  std::vector<std::string> files;
  // Counting stops at the first missing number, so a gap in the numbering ends the capture. The
  // error_code form keeps is_regular_file from throwing.
  for (int n = 0;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%06d.png", n);
    const std::string path = folder + "/" + name;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) break;
    files.push_back(path);
  }
  return files;
}

bool ReadCapture(const std::string& folder, const std::function<bool(int)>& wantThumbnail, int thumbnailWidth,
                 std::vector<FrameLook>* looks, std::vector<Thumbnail>* thumbnails, std::string* why) {
  const std::vector<std::string> files = CaptureFrameFiles(folder);
  if (files.empty()) {
    *why = folder + ": no captured frames (frame000000.png, ...)";
    return false;
  }
  std::vector<uint8_t> previous, pixels;
  for (size_t i = 0; i < files.size(); ++i) {
    int w = 0, h = 0;
    // One unreadable frame fails the whole read; the looks pushed so far stay in the output.
    if (!ReadRgbPng(files[i], &pixels, &w, &h, why)) return false;
    // previous starts empty, so the first frame counts as changed.
    looks->push_back({MeanLuma(pixels), pixels == previous});
    if (thumbnails && wantThumbnail(static_cast<int>(i)))
      thumbnails->push_back(Shrink(pixels, w, h, thumbnailWidth, static_cast<int>(i)));
    // The swap keeps this frame for the next comparison and hands its old buffer back for the next
    // decode.
    previous.swap(pixels);
  }
  return true;
}

std::vector<Stretch> FindStretches(const std::vector<FrameLook>& looks, double fps) {
  std::vector<Stretch> out;
  auto washed = [&](int i) { return looks[i].brightness > kWashedOutAbove; };
  auto black = [&](int i) { return looks[i].brightness < kBlackBelow; };
  AddRuns(looks, fps, kWashedOutSeconds, StretchKind::WashedOut, washed, true, &out);
  AddRuns(looks, fps, kBlackSeconds, StretchKind::Black, black, false, &out);
  // A frozen run: one picture (not black: that is reported as black) and the
  // frames that repeat it.
  const int n = static_cast<int>(looks.size());
  for (int i = 0; i < n;) {
    // A frozen run is the picture at i plus every following unchanged frame. Only that first
    // picture is tested for black.
    int j = i + 1;
    while (j < n && looks[j].unchanged) ++j;
    if (!black(i) && (j - i) / fps > kFrozenSeconds) out.push_back({StretchKind::Frozen, i, j - i, looks[i].brightness});
    i = j;
  }
  // The stable sort keeps washed-out, black, frozen order for runs that start on the same frame.
  std::stable_sort(out.begin(), out.end(),
                   [](const Stretch& a, const Stretch& b) { return a.firstFrame < b.firstFrame; });
  return out;
}
