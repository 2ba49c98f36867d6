#include "platform/VKL_FileCase.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

bool ResolveFileNameCase(const char* path, char* resolved, size_t size) {
  const auto Copy = [&](const std::string& text) {
    if (text.size() + 1 > size) return false;
    std::memcpy(resolved, text.c_str(), text.size() + 1);
    return true;
  };
  struct stat info;
  if (stat(path, &info) == 0) return Copy(path);
  const std::string whole(path);
  const size_t slash = whole.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : whole.substr(0, slash == 0 ? 1 : slash);
  const std::string name = slash == std::string::npos ? whole : whole.substr(slash + 1);
  std::string match;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (strcasecmp(entry->d_name, name.c_str()) == 0 && (match.empty() || match > entry->d_name))
        match = entry->d_name;
    closedir(dir);
  }
  if (match.empty()) return Copy(whole);
  return Copy(slash == std::string::npos ? match : whole.substr(0, slash + 1) + match);
}
