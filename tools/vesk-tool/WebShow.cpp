/*
 * Packs a show's escena/ folder and the browser player's files into one folder that a static web
 * server can serve. WriteWebFolder first checks that all five player files exist, then creates the
 * folder, copies them in and calls WriteWebShow. WriteWebShow lists the escena files in sorted
 * order, concatenates them into show.data and writes show.json, which gives each file's offset and
 * size and a CRC-32 of the whole of show.data.
 */
#include "tools/vesk-tool/WebShow.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/VKL_Events.h"

namespace fs = std::filesystem;

const char* const kWebPlayerFiles[] = {"index.html", "vesk-page.js", "vesk.js", "vesk.wasm", "libraries.txt"};
const int kWebPlayerFileCount = sizeof kWebPlayerFiles / sizeof kWebPlayerFiles[0];

namespace {

// `text` as a JSON string.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The regular files under `escena`, in a fixed order, without the lock file
// of the author's saves. Anything else is refused by name, as a release
// refuses it.
bool ListFiles(const fs::path& escena, std::vector<fs::path>& files, std::string& problem) {
  // The lock file's path comes from MarksLockPath for escena/actions.bin and is skipped by exact
  // path comparison.
  const fs::path lock = MarksLockPath((escena / "actions.bin").string().c_str());
  std::error_code error;
  for (fs::recursive_directory_iterator it(escena, error), end; !error && it != end; it.increment(error)) {
    // status() follows symbolic links, so a link to a regular file is packed as that file.
    const fs::file_status status = it->status(error);
    if (error) break;
    if (it->path() == lock) continue;
    if (fs::is_regular_file(status)) {
      files.push_back(it->path());
    } else if (!fs::is_directory(status)) {
      problem = "can't pack " + it->path().string() + ": not a regular file or folder";
      return false;
    }
  }
  if (error) {
    problem = "can't read " + escena.string() + ": " + error.message();
    return false;
  }
  // Sorting makes the order in show.data, and so every offset, the same on each run over the same
  // files.
  std::sort(files.begin(), files.end());
  return true;
}

bool ReadFile(const fs::path& path, std::vector<char>& bytes, std::string& problem) {
  std::error_code error;
  // The buffer is sized from file_size first, and then exactly that many bytes must be read.
  bytes.resize(fs::file_size(path, error));
  std::ifstream in(path, std::ios::binary);
  if (error || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    problem = "can't read " + path.string() + (error ? ": " + error.message() : "");
  return problem.empty();
}

}  // namespace

bool WriteWebShow(const fs::path& escena, const fs::path& folder, std::string& problem) {
  std::vector<fs::path> files;
  if (!ListFiles(escena, files, problem)) return false;
  // If this stream fails to open, the failure shows up in the check after close(), because every
  // write to a failed stream also fails.
  std::ofstream data(folder / "show.data", std::ios::binary | std::ios::trunc);
  std::string entries;
  uint64_t offset = 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  std::vector<char> bytes;
  for (const fs::path& file : files) {
    if (!ReadFile(file, bytes, problem)) return false;
    data.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The CRC is chained across the files in the order they are written, so it equals the CRC-32
    // of show.data as a whole.
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    // The name includes the escena folder itself, for example "escena/vesk.v3d", with '/' as
    // separator on every system.
    const std::string name = (escena.filename() / file.lexically_relative(escena)).generic_string();
    // Offsets accumulate. For example, files of 100 and 50 bytes get offsets 0 and 100, and the
    // total size is 150.
    entries += std::string(entries.empty() ? "" : ",\n") + "    {\"path\": " + JsonString(name) +
               ", \"offset\": " + std::to_string(offset) + ", \"size\": " + std::to_string(bytes.size()) + "}";
    offset += bytes.size();
  }
  data.close();
  if (!data) {
    problem = "can't write " + (folder / "show.data").string();
    return false;
  }
  std::ofstream json(folder / "show.json", std::ios::binary | std::ios::trunc);
  json << "{\n  \"size\": " << offset << ",\n  \"crc32\": " << crc << ",\n  \"files\": [\n" << entries << "\n  ]\n}\n";
  json.close();
  if (!json) problem = "can't write " + (folder / "show.json").string();
  return problem.empty();
}

bool WriteWebFolder(const fs::path& player, const fs::path& show, const fs::path& folder, std::string& problem) {
  std::error_code error;
  // All player files are checked before anything is created or copied, so a missing player leaves
  // no partial folder behind.
  for (int k = 0; k < kWebPlayerFileCount; ++k) {
    if (!fs::is_regular_file(player / kWebPlayerFiles[k], error)) {
      problem = "no browser player in " + player.string() + " (no " + kWebPlayerFiles[k] +
                " there): make it with 'bash scripts/build-web.sh', or give --web DIR";
      return false;
    }
  }
  fs::create_directories(folder, error);
  // The copy stops at the first error, because the shared error_code ends the loop.
  for (int k = 0; k < kWebPlayerFileCount && !error; ++k)
    fs::copy_file(player / kWebPlayerFiles[k], folder / kWebPlayerFiles[k], fs::copy_options::overwrite_existing,
                  error);
  if (error) {
    problem = "can't copy the browser player into " + folder.string() + ": " + error.message();
    return false;
  }
  return WriteWebShow(show / "escena", folder, problem);
}
