/*
 * Writes and reads capture.txt, a file of key=value lines. WriteCaptureInfo formats the fields as
 * text, writes them to a .part file, flushes it to disk and renames it to the final name, removing
 * the .part file on any failure. ReadCaptureInfo opens the file with a size limit and gathers its
 * lines into a map. It then checks the expected keys one by one, reporting only the first that is
 * missing or out of range.
 */
#include "capture/VKL_CaptureInfo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "capture/VKL_CaptureSettings.h"
#include "platform/VKL_FileWrite.h"
#include "platform/VKL_RegularFile.h"

namespace {
constexpr long long kMaxInfoBytes = 4096;

std::string InfoText(const CaptureInfo& info) {
  // Seven short lines with numbers of at most 20 digits fit well inside 512 bytes, so snprintf
  // does not cut the text.
  char text[512];
  std::snprintf(
      text, sizeof text, "grid_start_sample=%llu\nfirst_frame=%llu\nframes=%llu\nfps=%d/%d\nwidth=%d\nheight=%d\n",
      static_cast<unsigned long long>(info.gridStartSample), static_cast<unsigned long long>(info.firstFrame),
      static_cast<unsigned long long>(info.frames), info.fpsNumerator, info.fpsDenominator, info.width, info.height);
  return text;
}

// The key=value lines of `file`.
std::map<std::string, std::string> ReadValues(FILE* file) {
  std::map<std::string, std::string> values;
  char line[256];
  // A line longer than 255 characters arrives in pieces, and each piece is parsed as a line of its
  // own.
  while (std::fgets(line, sizeof line, file)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t equals = text.find('=');
    // Lines without '=' are ignored, a repeated key keeps its last value, and the value is
    // everything after the first '='.
    if (equals != std::string::npos) values[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return values;
}

// A whole number from 0 to `high`, the whole text.
bool ReadCount(const std::string& text, uint64_t high, uint64_t& value) {
  // Requiring a leading digit refuses empty text, whitespace and signs, which strtoull would
  // otherwise accept; "-1" would wrap to a huge value.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long number = std::strtoull(text.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || number > high) return false;
  value = number;
  return true;
}
}  // namespace

bool WriteCaptureInfo(const std::string& folder, const CaptureInfo& info, std::string& error) {
  const std::string path = folder + "/" + kCaptureInfoFile;
  const std::string temporary = path + ".part";
  const std::string text = InfoText(info);
  // The text goes to the .part file first, so the name capture.txt appears only through the
  // rename, after the data is flushed.
  FILE* file = OpenFileStream(temporary.c_str(), "wb");
  // `code` holds the first failure, and each later step runs only while it is 0; fclose runs
  // whenever the open succeeded.
  int code = file ? 0 : errno;
  if (file) {
    // A short write with errno unset becomes EIO, so `code` is never 0 after a failure.
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) code = errno ? errno : EIO;
    if (code == 0) code = FlushToDisk(file);
    if (std::fclose(file) != 0 && code == 0) code = errno;
  }
  if (code == 0) code = RenameFile(temporary.c_str(), path.c_str());
  if (code == 0) return true;
  // Reached on every failure, including a failed open.
  RemoveFile(temporary.c_str());
  error = "cannot write " + path + ": " + std::strerror(code);
  return false;
}

bool ReadCaptureInfo(const std::string& folder, CaptureInfo& info, std::string& error) {
  const std::string path = folder + "/" + kCaptureInfoFile;
  FileRefusal refusal;
  FILE* file = OpenRegularFile(path.c_str(), kMaxInfoBytes, &refusal);
  if (!file) {
    error = refusal.missing ? folder + " holds no finished capture (no " + kCaptureInfoFile + ")"
                            : path + ": " + refusal.text;
    return false;
  }
  std::map<std::string, std::string> values = ReadValues(file);
  std::fclose(file);
  constexpr uint64_t kMaxCount = uint64_t{1} << 48;
  CaptureInfo read;
  uint64_t width = 0, height = 0;
  const char* bad = nullptr;
  // Only the first bad key is recorded. values[key] inserts an empty string for a missing key,
  // which ReadCount refuses.
  const auto count = [&](const char* key, uint64_t high, uint64_t& value) {
    if (!bad && !ReadCount(values[key], high, value)) bad = key;
  };
  count("grid_start_sample", kMaxCount, read.gridStartSample);
  count("first_frame", kMaxCount, read.firstFrame);
  count("frames", kMaxCount, read.frames);
  if (!bad && !ParseFrameRate(values["fps"].c_str(), read.fpsNumerator, read.fpsDenominator)) bad = "fps";
  count("width", kMaxCaptureSide, width);
  count("height", kMaxCaptureSide, height);
  // Zero is inside ReadCount's range, so a zero side is refused here; width is named when both are
  // zero.
  if (!bad && (width == 0 || height == 0)) bad = width == 0 ? "width" : "height";
  if (bad) {
    error = path + ": no valid " + bad + "= line";
    return false;
  }
  read.width = static_cast<int>(width);
  read.height = static_cast<int>(height);
  // `info` changes only after every key has passed, so a failed read leaves it as it was.
  info = read;
  return true;
}
