/*
 * Finds, on a case-sensitive file system, the folder entry a path names when only its letter case
 * differs, so names written for a case-insensitive system still open.
 */
#include "platform/VKL_FileCase.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/VKL_Paths.h"

namespace fs = std::filesystem;

namespace {
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal but for the letter case of A-Z; other bytes (UTF-8) must match.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // Lengths must match first; lowering only A-Z never changes a byte count.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}
}  // namespace

bool ResolveFileNameCase(const char* path, char* resolved, size_t size) {
  const auto Copy = [&](const std::string& text) {
    // Needs room for the terminator: size 5 holds at most 4 characters.
    if (text.size() + 1 > size) return false;
    std::memcpy(resolved, text.c_str(), text.size() + 1);
    return true;
  };
  std::error_code error;
  // Errors from exists are treated as a missing file, not thrown.
  if (fs::exists(PathFromUtf8(path), error)) return Copy(path);
  const std::string whole(path);
  const size_t slash = whole.rfind('/');
  // Example: "a/b.bin" gives folder "a" and name "b.bin"; "/x" gives folder "/"; "x" gives folder
  // ".".
  const std::string folder = slash == std::string::npos ? "." : whole.substr(0, slash == 0 ? 1 : slash);
  const std::string name = slash == std::string::npos ? whole : whole.substr(slash + 1);
  std::string match;
  for (fs::directory_iterator it(PathFromUtf8(folder), error), end; !error && it != end; it.increment(error)) {
    const std::string entry = Utf8FromPath(it->path().filename());
    // Among several matches the bytewise smallest wins, e.g. "Actions.bin" before "actions.bin"
    // since 'A' < 'a'.
    if (SameIgnoringCase(entry, name) && (match.empty() || match > entry)) match = entry;
  }
  // No match, or an unreadable folder, leaves the path unchanged.
  if (match.empty()) return Copy(whole);
  return Copy(slash == std::string::npos ? match : whole.substr(0, slash + 1) + match);
}
