/*
 * Parses the capture command-line options. Each Apply function checks one option's text, stores
 * the result in line.capture and marks the option as given. It returns null, or a description of
 * what was expected. CheckCaptureOptions rejects options that may not be combined. ParseFrameRate
 * turns every accepted rate into a fraction in lowest terms, and ReadCaptureInfo also uses it for
 * the fps line.
 */
#include "capture/VKL_CaptureSettings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>

#include "app/VKL_CommandLine.h"
#include "platform/VKL_Paths.h"

namespace {
constexpr double kMaxFps = 1000.0;

// A finite decimal number and nothing after it.
bool ReadNumber(const char* text, double& value) {
  // strtod on empty text returns 0 with `end` at the text, which would pass the end check, so
  // empty text is refused first.
  if (*text == '\0') return false;
  char* end = nullptr;
  value = std::strtod(text, &end);
  // isfinite refuses "inf" and "nan", which strtod accepts.
  return *end == '\0' && std::isfinite(value);
}

bool ReadWhole(const char* text, long& value) {
  // A leading digit is required because strtol accepts spaces and signs; the range of 1 to 1000000
  // also refuses 0.
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return *end == '\0' && value > 0 && value <= 1000000;
}

// "K/N" with 1 <= K <= N.
bool ReadPart(const char* text, int& index, int& count) {
  // Only the first slash splits the text: in "1/2/3" the count "2/3" has text after its digits and
  // fails.
  const char* slash = std::strchr(text, '/');
  if (!slash) return false;
  const std::string head(text, slash);
  long k = 0, n = 0;
  if (!ReadWhole(head.c_str(), k) || !ReadWhole(slash + 1, n) || k > n) return false;
  index = static_cast<int>(k);
  count = static_cast<int>(n);
  return true;
}
}  // namespace

bool ParseFrameRate(const char* text, int& numerator, int& denominator) {
  long top = 0, bottom = 1;
  if (const char* slash = std::strchr(text, '/')) {
    const std::string head(text, slash);
    if (!ReadWhole(head.c_str(), top) || !ReadWhole(slash + 1, bottom)) return false;
  } else {
    double rate = 0.0;
    // Checked before rounding: a larger rate would overflow a long (32 bits on Windows).
    if (!ReadNumber(text, rate) || !(rate > 0.0) || rate > kMaxFps) return false;
    bottom = 1000;  // decimals to the thousandth: 29.97 = 29970/1000
    // Decimals beyond the thousandth are rounded: 0.0004 gives 0 and is refused on the next line.
    top = std::lround(rate * bottom);
    if (top <= 0) return false;
  }
  const double rate = static_cast<double>(top) / bottom;
  // This check covers both forms: 1/2000 is below 1/1000 and 2000/1 is above 1000.
  if (rate > kMaxFps || rate < 1.0 / kMaxFps) return false;
  // Reduces the fraction to lowest terms: 29970/1000 becomes 2997/100.
  const long common = std::gcd(top, bottom);
  // Both parts fit in an int, since neither exceeds 1000000.
  numerator = static_cast<int>(top / common);
  denominator = static_cast<int>(bottom / common);
  return true;
}

const char* ApplyCaptureFolder(CommandLine& line, const char* value) {
  if (*value == '\0') return "a folder for the frames";
  std::error_code error;
  // Made absolute now: the data folder becomes the working directory later.
  const std::filesystem::path folder = std::filesystem::absolute(PathFromUtf8(value), error);
  if (error) return "a folder for the frames";
  line.capture.folder = Utf8FromPath(folder);
  line.skipDialog = true;
  return nullptr;
}

const char* ApplyCaptureFps(CommandLine& line, const char* value) {
  if (!ParseFrameRate(value, line.capture.fpsNumerator, line.capture.fpsDenominator))
    return "frames per second up to 1000, as N, N.NNN or N/D (e.g. 60000/1001)";
  line.capture.fpsGiven = true;
  return nullptr;
}

const char* ApplyCaptureStart(CommandLine& line, const char* value) {
  if (!ReadNumber(value, line.capture.startSeconds) || line.capture.startSeconds < 0.0 ||
      line.capture.startSeconds > 86400.0)
    return "a start time in seconds, 0 to 86400";
  line.capture.startGiven = true;
  return nullptr;
}

const char* ApplyCaptureSeconds(CommandLine& line, const char* value) {
  if (!ReadNumber(value, line.capture.seconds) || !(line.capture.seconds > 0.0) || line.capture.seconds > 86400.0)
    return "a length in seconds, more than 0";
  line.capture.secondsGiven = true;
  return nullptr;
}

const char* ApplyCapturePart(CommandLine& line, const char* value) {
  if (!ReadPart(value, line.capture.partIndex, line.capture.partCount))
    return "K/N, the K-th of N parts with 1 <= K <= N (e.g. 2/4)";
  line.capture.partGiven = true;
  return nullptr;
}

const char* ApplyCaptureFrames(CommandLine& line, const char* value) {
  // Only the exact, lowercase words png and none are accepted.
  if (std::strcmp(value, "png") == 0) line.capture.pngFrames = true;
  else if (std::strcmp(value, "none") == 0) line.capture.pngFrames = false;
  else return "png or none";
  line.capture.framesGiven = true;
  return nullptr;
}

bool CheckCaptureOptions(const CommandLine& line) {
  const CaptureSettings& c = line.capture;
  if (c.folder.empty() && (c.fpsGiven || c.startGiven || c.secondsGiven || c.partGiven || c.framesGiven)) {
    std::fprintf(stderr, "vesk: --fps, --start, --seconds, --part and --frames go with --capture DIR\n");
    return false;
  }
  if (c.partGiven && (c.startGiven || c.secondsGiven)) {
    std::fprintf(stderr, "vesk: --part K/N chooses the span itself; it goes without --start and --seconds\n");
    return false;
  }
  return true;
}
