/*
 * Saves the accumulated bytes as a single file through WriteOutputFile.
 */
#include "tools/authoring/BinaryWriter.h"

#include "tools/authoring/OutputFile.h"

bool BinaryWriter::Save(const std::string& path, std::string* why) const {
  return WriteOutputFile(path, bytes_.data(), bytes_.size(), why);
}
