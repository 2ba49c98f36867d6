#include "console/VKL_ShowFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "console/VKL_ShowFileCheck.h"
#include "platform/VKL_FileWrite.h"
#include "platform/VKL_Paths.h"
#include "platform/VKL_RegularFile.h"
#include "platform/VKL_TempFolder.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kShowFolder = "escena";
constexpr const char* kFolderPrefix = "vesk-show-";

// The kinds of file the show's build reads.
bool IsShowFileName(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const auto endsWith = [&](const char* end) { return lower.size() >= std::strlen(end) && lower.ends_with(end); };
  return endsWith(".v3d") || endsWith(".v2d") || endsWith(".dat") || lower == "config.ini";
}

// Renames a file over another; false with the reason in `why`.
bool Replace(const std::string& from, const std::string& to, std::string& why) {
  const int error = RenameFile(from.c_str(), to.c_str());
  if (error != 0) why = "it cannot be put in place of " + to + ": " + std::strerror(error);
  return error == 0;
}

// The copy is made beside its final place and renamed over it, so the
// folder never holds half a file.
bool CopyInto(const std::string& from, const std::string& to, std::string& why) {
  std::error_code error;
  fs::create_directories(PathFromUtf8(to).parent_path(), error);
  const std::string staged = to + ".new";
  if (!error) fs::copy_file(PathFromUtf8(from), PathFromUtf8(staged), fs::copy_options::overwrite_existing, error);
  if (error) {
    why = "it cannot be copied to " + staged + ": " + error.message();
    return false;
  }
  return Replace(staged, to, why);
}

// Why a file of `bytes` bytes is larger than the player reads as `path`; empty when it is not.
std::string TooLarge(const std::string& path, int64_t bytes) {
  const long long largest = LargestShowFile(path);
  if (bytes <= largest) return {};
  return "it is " + std::to_string(bytes) + " bytes; the player reads at most " + std::to_string(largest) +
         " bytes there";
}
}  // namespace

ShowFiles::ShowFiles(const std::string& musicFile) : musicFile(musicFile) {
  RemoveOrphanedTempFolders(kFolderPrefix);
  folder = MakeProcessTempFolder(kFolderPrefix);
  if (folder.empty()) return;
  for (const std::string& path : ListShowFiles()) {
    Track(path);
    std::error_code error;
    if (!fs::is_regular_file(PathFromUtf8(path), error)) continue;
    // Not copied: the player refuses it anyway, and the show goes without it.
    if (const std::string why = TooLarge(path, stamps[path].size); !why.empty()) {
      refusedAtStart.push_back({path, false, why});
      continue;
    }
    std::string why;
    if (!CopyInto(path, folder + "/" + path, why)) {
      // Without a whole copy of every file the show cannot be read from it.
      fs::remove_all(PathFromUtf8(folder), error);
      folder.clear();
      return;
    }
  }
}

ShowFiles::~ShowFiles() {
  if (copying.valid()) copying.wait();
  std::error_code error;
  if (!folder.empty()) fs::remove_all(PathFromUtf8(folder), error);
}

void ShowFiles::Track(const std::string& path) { stamps[path] = StampOf(path.c_str()); }

std::vector<std::string> ShowFiles::ListShowFiles() const {
  std::vector<std::string> paths;
  std::error_code error;
  for (fs::directory_iterator it(kShowFolder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = Utf8FromPath(it->path().filename());
    if (IsShowFileName(name)) paths.push_back(std::string(kShowFolder) + "/" + name);
  }
  if (!musicFile.empty() && musicFile.rfind(std::string(kShowFolder) + "/", 0) != 0 &&
      !PathFromUtf8(musicFile).is_absolute())
    paths.push_back(musicFile);
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::vector<std::string> ShowFiles::Changed() {
  std::vector<std::string> changed;
  for (const std::string& path : ListShowFiles())
    if (!stamps.count(path)) changed.push_back(path);  // appeared
  for (const auto& [path, stamp] : stamps)
    if (StampOf(path.c_str()) != stamp) changed.push_back(path);
  for (const std::string& path : changed) Track(path);
  return changed;
}

// Runs on the copying thread: touches nothing but the files.
std::vector<ShowFiles::Copied> ShowFiles::CopyAll(std::vector<std::string> paths, std::string staging) {
  std::vector<Copied> copied;
  for (const std::string& path : paths) {
    std::string why;
    CopyInto(path, staging + "/" + path, why);
    copied.push_back({path, why});
  }
  return copied;
}

std::vector<ShowFiles::Outcome> ShowFiles::Update() {
  std::vector<Outcome> outcomes;
  outcomes.swap(refusedAtStart);
  if (copying.valid()) {
    if (copying.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return outcomes;
    for (const Copied& copied : copying.get()) {
      // Changed again while it was copied: the next call copies it anew.
      if (StampOf(copied.path.c_str()) != stamps[copied.path]) continue;
      outcomes.push_back(Take(copied));
    }
  }
  std::vector<std::string> toCopy;
  for (const std::string& path : Changed()) {
    const int64_t size = stamps[path].size;
    if (size < 0) {
      outcomes.push_back({path, false, "it is gone"});
    } else if (folder.empty()) {
      outcomes.push_back({path, false, "there is no copy of the show to play it from"});
    } else if (std::string why = TooLarge(path, size); !why.empty()) {
      outcomes.push_back({path, false, why});
    } else {
      toCopy.push_back(path);
    }
  }
  if (!toCopy.empty()) copying = std::async(std::launch::async, CopyAll, std::move(toCopy), Staging());
  return outcomes;
}

// The copy is read where it will be played from: a tool still writing the
// file cannot change it between the check and the play.
ShowFiles::Outcome ShowFiles::Take(const Copied& copied) {
  Outcome outcome{copied.path, false, copied.why};
  if (!copied.why.empty()) return outcome;
  const std::string staged = Staging() + "/" + copied.path;
  ReadRelativePathsFrom(Staging().c_str());
  const bool loads = ShowFileLoads(copied.path, outcome.why);
  ReadRelativePathsFrom(nullptr);
  outcome.taken = loads && Replace(staged, folder + "/" + copied.path, outcome.why);
  return outcome;
}
