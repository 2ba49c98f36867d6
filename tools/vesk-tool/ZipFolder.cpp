/*
 * Writes a release folder as a zip archive with libzip and reads single entries back. ZipFolder
 * collects the folder and everything under it in sorted order. It names each entry relative to the
 * folder's parent, so the archive unpacks to the folder itself, and stores each entry's Unix type
 * and permission bits. The data is read and compressed only when zip_close runs. On any failure
 * the archive is discarded rather than written.
 */
#include "tools/vesk-tool/ZipFolder.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The Unix file type bits of a zip entry's external attributes.
constexpr zip_uint32_t kUnixFolder = 0040000;
// The Unix regular-file type bits, combined with the permission bits in AddEntry.
constexpr zip_uint32_t kUnixFile = 0100000;

// Turns a libzip error code from zip_open, where no archive handle exists yet, into its message
// text.
std::string ZipError(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Adds one folder or file, named by its path from `base`; false with the reason.
bool AddEntry(zip_t* zip, const fs::path& path, const fs::path& base, std::string& error) {
  const std::string name = path.lexically_relative(base).generic_string();
  std::error_code status;
  const fs::file_status file = fs::status(path, status);
  zip_int64_t index = -1;
  zip_uint32_t type = 0;
  if (fs::is_directory(file)) {
    // A folder entry is named with a trailing '/'.
    index = zip_dir_add(zip, (name + '/').c_str(), ZIP_FL_ENC_UTF_8);
    type = kUnixFolder;
  } else if (fs::is_regular_file(file)) {
    zip_source_t* source = zip_source_file(zip, path.c_str(), 0, -1);
    index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    // zip_file_add does not take the source when it fails, so it is freed here.
    if (source && index < 0) zip_source_free(source);
    type = kUnixFile;
  } else {
    error = path.string() + ": neither a file nor a folder";
    return false;
  }
  // Only the permission bits 07777 are kept. The Unix mode goes in the upper 16 bits of the
  // external attributes, which is why it is shifted by 16 for ZIP_OPSYS_UNIX.
  const zip_uint32_t mode = type | (static_cast<zip_uint32_t>(file.permissions()) & 07777);
  if (index < 0 || zip_file_set_external_attributes(zip, index, 0, ZIP_OPSYS_UNIX, mode << 16) < 0) {
    error = path.string() + ": " + zip_strerror(zip);
    return false;
  }
  return true;
}

// The folder and everything in it, parents before their contents, in name
// order so that the same folder gives the same archive.
std::vector<fs::path> FolderEntries(const fs::path& folder, std::string& error) {
  // The folder itself comes first, so the archive holds its own entry.
  std::vector<fs::path> entries{folder};
  std::error_code walk;
  for (fs::recursive_directory_iterator it(folder, walk), end; !walk && it != end; it.increment(walk))
    entries.push_back(it->path());
  // A failed walk is reported through error and ends the walk early; ZipFolder then gives up
  // before creating the archive.
  if (walk) error = folder.string() + ": " + walk.message();
  // Paths compare element by element, so a folder sorts before its contents. For example, "rel"
  // comes before "rel/linux" and "rel/linux/vesk".
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace

bool ZipFolder(const std::string& folder, const std::string& zipPath, std::string& error) {
  const std::vector<fs::path> entries = FolderEntries(folder, error);
  if (!error.empty()) return false;
  int code = 0;
  // ZIP_EXCL makes the open fail when zipPath already exists, so an archive already there is never
  // overwritten.
  zip_t* zip = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
  if (!zip) {
    error = zipPath + ": " + ZipError(code);
    return false;
  }
  // Entry names are taken from the folder's parent. For example, a folder out/rel gives entries
  // named "rel/" and "rel/README.txt".
  const fs::path base = fs::path(folder).parent_path();
  for (const fs::path& entry : entries) {
    if (!AddEntry(zip, entry, base, error)) {
      zip_discard(zip);
      return false;
    }
  }
  // The files are read and compressed here.
  if (zip_close(zip) < 0) {
    error = zipPath + ": " + zip_strerror(zip);
    zip_discard(zip);
    return false;
  }
  return true;
}

bool ReadZipEntry(const std::string& zipPath, const std::string& entry, size_t maxBytes, std::string& contents) {
  int code = 0;
  zip_t* zip = zip_open(zipPath.c_str(), ZIP_RDONLY, &code);
  if (!zip) return false;
  zip_stat_t stat;
  zip_file_t* file = nullptr;
  bool read = false;
  // The size limit is checked against the stored size before any memory is allocated for the
  // contents.
  if (zip_stat(zip, entry.c_str(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && stat.size <= maxBytes &&
      (file = zip_fopen(zip, entry.c_str(), 0))) {
    contents.resize(stat.size);
    // Succeeds only when exactly the stated number of bytes is read. A short read leaves contents
    // resized but returns false.
    read = zip_fread(file, contents.data(), stat.size) == static_cast<zip_int64_t>(stat.size);
    zip_fclose(file);
  }
  // Opened read-only, so discarding the handle writes nothing.
  zip_discard(zip);
  return read;
}
