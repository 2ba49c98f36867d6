/*
 * Keeps a private temporary copy of the show's files so the show plays from files that no tool is
 * writing. The constructor copies every show file into that folder and records each file's stamp.
 * Changed compares the live files against those stamps, and Take copies one file into a staging
 * area, checks that it loads there, and then renames it into the copy. An empty folder means that
 * no copy exists.
 */
#include "app/VKL_ShowFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/VKL_Config.h"
#include "fx2d/VKL_V2DReader.h"
#include "platform/VKL_FileWrite.h"
#include "platform/VKL_Paths.h"
#include "platform/VKL_RegularFile.h"
#include "platform/VKL_TempFolder.h"
#include "scene3d/VKL_Scene3D.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kShowFolder = "escena";

std::string Lower(std::string text) {
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool EndsWith(const std::string& text, const char* end) {
  const std::string e = end;
  // For example, "a.v3d" ends with ".v3d", while a text shorter than the ending never matches.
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

// Renames a file over another; false with the reason in `why`.
bool Replace(const std::string& from, const std::string& to, std::string& why) {
  const int error = RenameFile(from.c_str(), to.c_str());
  if (error != 0) why = std::strerror(error);
  return error == 0;
}

// The copy is made beside its final place and renamed over it, so the
// folder never holds half a file.
bool CopyInto(const std::string& from, const std::string& to, std::string& why) {
  std::error_code error;
  fs::create_directories(PathFromUtf8(to).parent_path(), error);
  const std::string staged = to + ".new";
  // The copy is skipped if the folders could not be made, and both errors are reported the same
  // way.
  if (!error) fs::copy_file(PathFromUtf8(from), PathFromUtf8(staged), fs::copy_options::overwrite_existing, error);
  if (error) why = error.message();
  return !error && Replace(staged, to, why);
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
  // A .ini file must parse as a configuration, while any other kind only has to open as a regular
  // file.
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
  folder = MakePrivateTempFolder("vesk-show-");
  // Without a temporary folder nothing is copied or tracked, and Take refuses every file.
  if (folder.empty()) return;
  for (const std::string& path : ListShowFiles()) {
    std::error_code error;
    std::string why;
    if (fs::is_regular_file(PathFromUtf8(path), error) && !CopyInto(path, folder + "/" + path, why)) {
      // Without a whole copy of every file the show cannot be read from it.
      fs::remove_all(PathFromUtf8(folder), error);
      folder.clear();
      return;
    }
    // Entries that are not regular files are tracked without being copied.
    Track(path);
  }
}

ShowFiles::~ShowFiles() {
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
  // The music file is added when it is a relative path outside escena/, so it is copied along with
  // the show.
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
  // Re-tracking the reported files means the next call lists only changes made after this one.
  for (const std::string& path : changed) Track(path);
  return changed;
}

bool ShowFiles::Take(const std::string& path, std::string& why) {
  if (StampOf(path.c_str()).size < 0) {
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
  if (!CopyInto(path, staging + "/" + path, why)) return false;
  // Relative paths resolve inside staging while the file is checked, so it loads exactly as
  // copied.
  ReadRelativePathsFrom(staging.c_str());
  const bool loads = ShowFileLoads(path, why);
  ReadRelativePathsFrom(nullptr);
  // Only a file that loads replaces the copy the show plays from; a refused file stays in staging.
  return loads && Replace(staging + "/" + path, folder + "/" + path, why);
}
