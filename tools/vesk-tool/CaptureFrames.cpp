#include "tools/vesk-tool/CaptureFrames.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "capture/VKL_Capture.h"
#include "capture/VKL_CaptureInfo.h"
#include "platform/VKL_PathInfo.h"
#include "platform/VKL_RegularFile.h"
#include "tools/authoring/PictureDecoder.h"

namespace {

// The largest frame file opened: a frame of the largest capture size as
// 16-bit RGBA stored without compression, and room for its header.
constexpr long long kMaxFrameFileBytes = static_cast<long long>(kMaxCaptureSide) * kMaxCaptureSide * 8 + (1 << 20);

std::string SizeText(int64_t width, int64_t height) { return std::to_string(width) + " x " + std::to_string(height); }

// Opens the PNG at `path` and reads its header into `image`, and the
// file's size into `bytes`; the caller frees the image and closes the file.
// Null with the reason in `why`.
FILE* OpenPng(const std::string& path, png_image* image, long* bytes, std::string* why) {
  FileRefusal refusal;
  FILE* file = OpenRegularFile(path.c_str(), kMaxFrameFileBytes, &refusal);
  if (!file) {
    *why = path + ": " + (refusal.missing ? "missing" : refusal.text);
    return nullptr;
  }
  std::fseek(file, 0, SEEK_END);
  *bytes = std::ftell(file);
  std::rewind(file);
  *image = {};
  image->version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_stdio(image, file)) return file;
  *why = path + ": " + image->message;
  std::fclose(file);
  return nullptr;
}

// Why a frame declaring `image`'s size in a file of `bytes` bytes is not
// decoded as a frame of width x height (0: of any size a capture can have);
// empty when it is.
std::string SizeProblem(const png_image& image, long bytes, int width, int height) {
  const std::string declared = "declares " + SizeText(image.width, image.height) + " pixels";
  if (width == 0 && (image.width > kMaxCaptureSide || image.height > kMaxCaptureSide))
    return declared + "; a capture's frames are at most " + SizeText(kMaxCaptureSide, kMaxCaptureSide);
  if (width != 0 &&
      (image.width != static_cast<png_uint_32>(width) || image.height != static_cast<png_uint_32>(height)))
    return declared + ", not the capture's " + SizeText(width, height);
  if (bytes < MinimumPngBytes(image.width, image.height))
    return declared + " but its " + std::to_string(bytes) + " bytes end before them";
  return "";
}

}  // namespace

bool ReadRgbPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* pixels, std::string* why) {
  png_image image;
  long bytes = 0;
  FILE* file = OpenPng(path, &image, &bytes, why);
  if (!file) return false;
  bool read = false;
  if (const std::string problem = SizeProblem(image, bytes, *width, *height); !problem.empty()) {
    *why = path + ": " + problem;
  } else {
    image.format = PNG_FORMAT_RGB;
    pixels->resize(PNG_IMAGE_SIZE(image));
    read = png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr);
    if (read) {
      *width = static_cast<int>(image.width);
      *height = static_cast<int>(image.height);
    } else {
      *why = path + ": " + image.message;
    }
  }
  png_image_free(&image);
  std::fclose(file);
  return read;
}

namespace {

double MeanLuma(const std::vector<uint8_t>& rgb) {
  double sum = 0.0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) sum += 0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2];
  const size_t count = rgb.size() / 3;
  return count ? sum / count / 255.0 : 0.0;
}

// Box-filtered reduction to `width` pixels across, keeping the aspect ratio.
Thumbnail Shrink(const std::vector<uint8_t>& rgb, int w, int h, int width, int frame) {
  Thumbnail t{frame, std::max(1, std::min(width, w)), 1, {}};
  t.height = std::max(1, h * t.width / w);
  t.rgb.resize(static_cast<size_t>(t.width) * t.height * 3);
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      const int x0 = x * w / t.width, x1 = std::max(x0 + 1, (x + 1) * w / t.width);
      const int y0 = y * h / t.height, y1 = std::max(y0 + 1, (y + 1) * h / t.height);
      unsigned sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 3; ++c) sum[c] += rgb[(static_cast<size_t>(sy) * w + sx) * 3 + c];
      const unsigned n = static_cast<unsigned>((x1 - x0) * (y1 - y0));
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
    while (j < n && in(j)) {
      peak = brightest ? std::max(peak, looks[j].brightness) : std::min(peak, looks[j].brightness);
      ++j;
    }
    if ((j - i) / fps > seconds) out->push_back({kind, i, j - i, peak});
    i = j;
  }
}

// The frame number a file name of the capture pattern stands for; -1 for
// any other name.
int FrameNumber(const std::string& name) {
  if (name.compare(0, 5, "frame") != 0) return -1;
  const long long number = std::strtoll(name.c_str() + 5, nullptr, 10);
  if (number < 0 || number > INT_MAX) return -1;
  char expected[32];
  std::snprintf(expected, sizeof expected, kCaptureFramePattern, static_cast<int>(number));
  return name == expected ? static_cast<int>(number) : -1;
}

// "folder/frame000010.png: missing" or, for a run of frames, the first and
// the last of them.
std::string MissingRun(const std::string& folder, int first, int last) {
  if (first == last) return CaptureFramePath(folder, first) + ": missing";
  return CaptureFramePath(folder, first) + " to " + CaptureFramePath(folder, last).substr(folder.size() + 1) +
         ": missing (" + std::to_string(last - first + 1) + " frames)";
}

}  // namespace

std::string CaptureFramePath(const std::string& folder, int number) {
  char name[32];
  std::snprintf(name, sizeof name, kCaptureFramePattern, number);
  return folder + "/" + name;
}

bool ListCaptureFrames(const std::string& folder, CaptureFrameList* list, std::string* why) {
  *list = CaptureFrameList();
  const bool recorded = InspectPath(folder + "/" + kCaptureInfoFile).kind != PathKind::Missing;
  if (recorded) {
    CaptureInfo info;
    if (!ReadCaptureInfo(folder, info, *why)) return false;
    // Frame numbers are ints in the player and in the file names.
    if (info.frames > static_cast<uint64_t>(INT_MAX)) {
      *why = folder + "/" + kCaptureInfoFile + ": records " + std::to_string(info.frames) +
             " frames, more than a capture can hold (" + std::to_string(INT_MAX) + ")";
      return false;
    }
    list->count = static_cast<int>(info.frames);
    list->width = info.width;
    list->height = info.height;
  }
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const int number = FrameNumber(entry.path().filename().string());
    if (number < 0 || (recorded && number >= list->count)) continue;
    list->present.insert(number);
    if (!recorded) list->count = std::max(list->count, number + 1);
  }
  return true;
}

bool ReadCapture(const std::string& folder, const CaptureFrameList& list, const std::function<bool(int)>& wantThumbnail,
                 int thumbnailWidth, std::vector<FrameLook>* looks, std::vector<Thumbnail>* thumbnails,
                 std::string* why) {
  if (list.present.empty()) {
    *why = folder + ": no captured frames (frame000000.png, ...)";
    return false;
  }
  int width = list.width, height = list.height, expected = 0, gapFrames = 0;
  std::vector<std::string> gaps;
  std::vector<uint8_t> previous, pixels;
  const auto missing = [&](int first, int last) {
    gaps.push_back(MissingRun(folder, first, last));
    gapFrames += last - first + 1;
  };
  for (const int frame : list.present) {
    if (frame > expected) missing(expected, frame - 1);
    expected = frame + 1;
    std::string problem;
    if (!ReadRgbPng(CaptureFramePath(folder, frame), &width, &height, &pixels, &problem)) {
      gaps.push_back(problem);
      ++gapFrames;
      continue;
    }
    // After a gap the frames are only checked: their times are not known.
    if (!gaps.empty()) continue;
    looks->push_back({MeanLuma(pixels), pixels == previous});
    if (thumbnails && wantThumbnail(frame)) thumbnails->push_back(Shrink(pixels, width, height, thumbnailWidth, frame));
    previous.swap(pixels);
  }
  if (expected < list.count) missing(expected, list.count - 1);
  if (gaps.empty()) return true;
  *why = folder + ": the capture has gaps (" + std::to_string(gapFrames) + " of its " + std::to_string(list.count) +
         " frames):";
  for (const std::string& gap : gaps) *why += "\n  " + gap;
  return false;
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
    int j = i + 1;
    while (j < n && looks[j].unchanged) ++j;
    if (!black(i) && (j - i) / fps > kFrozenSeconds) out.push_back({StretchKind::Frozen, i, j - i, looks[i].brightness});
    i = j;
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Stretch& a, const Stretch& b) { return a.firstFrame < b.firstFrame; });
  return out;
}
