#include "app/VKL_ShowFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/VKL_Config.h"
#include "fx2d/VKL_V2DReader.h"
#include "platform/VKL_RegularFile.h"
#include "scene3d/VKL_Scene3D.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kShowFolder = "escena";

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool EndsWith(const std::string& text, const char* end) {
  const std::string e = end;
  return text.size() >= e.size() && text.compare(text.size() - e.size(), e.size(), e) == 0;
}

// The kinds of file the show's build reads.
bool IsShowFileName(const std::string& name) {
  const std::string lower = Lower(name);
  return EndsWith(lower, ".v3d") || EndsWith(lower, ".v2d") || EndsWith(lower, ".dat") || lower == "config.ini";
}

bool ContainerLoads(const std::string& path, std::string& why) {
  V2DReader reader(path.c_str());
  if (!reader.IsOpen()) {
    why = reader.OpenFailure();
    return false;
  }
  V2DRecord record;
  int records = 0;
  while (reader.NextRecord(&record, 0)) ++records;
  if (reader.Problem()[0]) {
    why = reader.Problem();
    return false;
  }
  if (records == 0) {
    why = "it holds no picture";
    return false;
  }
  return true;
}

// The copy is made beside its final place and renamed over it, so the
// folder never holds half a file.
bool CopyInto(const std::string& from, const std::string& to, std::error_code& error) {
  fs::create_directories(fs::path(to).parent_path(), error);
  const std::string staged = to + ".new";
  if (error || !fs::copy_file(from, staged, fs::copy_options::overwrite_existing, error)) return false;
  fs::rename(staged, to, error);
  return !error;
}
}  // namespace

bool ShowFileLoads(const std::string& path, std::string& why) {
  const std::string lower = Lower(path);
  if (EndsWith(lower, ".v3d")) {
    auto scene = std::make_unique<Scene3D>();
    scene->SceneLoad(path.c_str());
    why = scene->LoadFault();
    return why.empty();
  }
  if (EndsWith(lower, ".v2d")) return ContainerLoads(path, why);
  FileRefusal refusal;
  if (EndsWith(lower, ".ini")) {
    ShowConfig config;
    if (ReadConfigFile(path.c_str(), config, &refusal)) return true;
  } else if (FILE* file = OpenRegularFile(path.c_str(), 1ll << 30, &refusal)) {
    std::fclose(file);
    return true;
  }
  why = refusal.text;
  return false;
}

ShowFiles::ShowFiles(const std::string& musicFile) : musicFile(musicFile) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/vesk-show-XXXXXX";
  if (!mkdtemp(pattern.data())) return;
  folder = pattern;
  for (const std::string& path : ListShowFiles()) {
    std::error_code error;
    if (fs::is_regular_file(path, error) && !CopyInto(path, folder + "/" + path, error)) {
      // Without a whole copy of every file the show cannot be read from it.
      fs::remove_all(folder, error);
      folder.clear();
      return;
    }
    Track(path);
  }
}

ShowFiles::~ShowFiles() {
  std::error_code error;
  if (!folder.empty()) fs::remove_all(folder, error);
}

ShowFiles::Stamp ShowFiles::StampOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return {};
  return {static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
          static_cast<long long>(info.st_size)};
}

void ShowFiles::Track(const std::string& path) { stamps[path] = StampOf(path); }

std::vector<std::string> ShowFiles::ListShowFiles() const {
  std::vector<std::string> paths;
  std::error_code error;
  for (fs::directory_iterator it(kShowFolder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (IsShowFileName(name)) paths.push_back(std::string(kShowFolder) + "/" + name);
  }
  if (!musicFile.empty() && musicFile.rfind(std::string(kShowFolder) + "/", 0) != 0 && musicFile[0] != '/')
    paths.push_back(musicFile);
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::vector<std::string> ShowFiles::Changed() {
  std::vector<std::string> changed;
  for (const std::string& path : ListShowFiles())
    if (!stamps.count(path)) changed.push_back(path);  // appeared
  for (const auto& [path, stamp] : stamps)
    if (StampOf(path) != stamp) changed.push_back(path);
  for (const std::string& path : changed) Track(path);
  return changed;
}

bool ShowFiles::Take(const std::string& path, std::string& why) {
  if (StampOf(path).size < 0) {
    why = "it is gone";
    return false;
  }
  if (folder.empty()) {
    why = "there is no copy of the show to play it from";
    return false;
  }
  // The file as it is now, read where it will be played from: a tool still
  // writing it cannot change it between the check and the copy.
  const std::string staging = folder + "/staging";
  std::error_code error;
  if (!CopyInto(path, staging + "/" + path, error)) {
    why = error.message();
    return false;
  }
  ReadRelativePathsFrom(staging.c_str());
  const bool loads = ShowFileLoads(path, why);
  ReadRelativePathsFrom(nullptr);
  if (loads) fs::rename(staging + "/" + path, folder + "/" + path, error);
  if (loads && error) why = error.message();
  return loads && !error;
}
