// The importer's file access: every file it opens (the model, material
// libraries, buffers, textures) goes through the regular-file check.
#include <algorithm>
#include <filesystem>

#include "platform/VKL_RegularFile.h"
#include "tools/authoring/ModelImportParts.h"

namespace modelimport {

namespace {

// A file already opened, handed to the importer as its own stream type.
class OpenedStream : public Assimp::DefaultIOStream {
 public:
  OpenedStream(FILE* file, const std::string& name) : DefaultIOStream(file, name) {}
};

}  // namespace

bool RegularFileSystem::Exists(const char* file) const {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::status(file, ec));
}

Assimp::IOStream* RegularFileSystem::Open(const char* file, const char* mode) {
  if (std::string(mode).find_first_of("wa+") != std::string::npos) return nullptr;  // the import writes nothing
  FileRefusal refusal;
  FILE* opened = OpenRegularFile(file, kMaxModelFileBytes, &refusal);
  if (!opened) {
    const std::string line = std::string(file) + ": " + refusal.text;
    if (!refusal.missing && std::find(refusals_.begin(), refusals_.end(), line) == refusals_.end())
      refusals_.push_back(line);
    return nullptr;
  }
  if (std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
  return new OpenedStream(opened, file);
}

}  // namespace modelimport
