#include "platform/VKL_TempFolder.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
std::string TempRoot() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && tmp[0] ? tmp : "/tmp";
}

// The process id in "<prefix><id>-...", or 0 when the name is not of that form.
pid_t ProcessOfName(const std::string& name, const std::string& prefix) {
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  char* end = nullptr;
  const long id = std::strtol(name.c_str() + prefix.size(), &end, 10);
  return end != name.c_str() + prefix.size() && *end == '-' && id > 0 ? static_cast<pid_t>(id) : 0;
}
}  // namespace

std::string MakePrivateTempFolder(const char* prefix) {
  std::string pattern = TempRoot() + "/" + prefix + "XXXXXX";
  // mkdtemp makes the folder with mode 0700 and never reuses one that exists.
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

std::string MakeProcessTempFolder(const char* prefix) {
  return MakePrivateTempFolder((std::string(prefix) + std::to_string(getpid()) + "-").c_str());
}

int RemoveOrphanedTempFolders(const char* prefix) {
  int removed = 0;
  std::error_code error;
  for (fs::directory_iterator it(TempRoot(), error), end; !error && it != end; it.increment(error)) {
    const pid_t owner = ProcessOfName(it->path().filename().string(), prefix);
    struct stat info;
    // A folder (not a link to one) of this user, whose process is gone.
    if (owner == 0 || owner == getpid() || lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != getuid() || kill(owner, 0) == 0 || errno != ESRCH)
      continue;
    std::error_code removeError;
    removed += fs::remove_all(it->path(), removeError) > 0 && !removeError;
  }
  return removed;
}
