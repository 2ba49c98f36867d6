/*
 * Opens the path through OpenRegularFile, which refuses with a reason what it will not open, then
 * reads the file's whole size in one fread.
 */
#include "tools/authoring/InputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/VKL_RegularFile.h"

bool ReadInputFile(const std::string& path, long long maxBytes, std::vector<uint8_t>& bytes, std::string& error) {
  FileRefusal refusal;
  FILE* file = OpenRegularFile(path.c_str(), maxBytes, &refusal);
  if (!file) {
    error = path + ": " + refusal.text;
    return false;
  }
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
  const bool read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // errno is kept before fclose can change it.
  const int readError = errno;
  std::fclose(file);
  if (!read) error = path + ": cannot be read whole (" + std::strerror(readError) + ")";
  return read;
}
