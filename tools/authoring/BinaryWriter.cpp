#include "tools/authoring/BinaryWriter.h"

#include <cstdio>

// Writes beside the target and renames over it, so a failed save never
// destroys the file that was there.
bool BinaryWriter::Save(const std::string& path) const {
  const std::string temporary = path + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  // An empty buffer may have no storage at all: nothing to hand to fwrite.
  const bool written = bytes_.empty() || std::fwrite(bytes_.data(), 1, bytes_.size(), f) == bytes_.size();
  if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
