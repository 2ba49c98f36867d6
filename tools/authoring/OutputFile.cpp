/*
 * Checks and writes the paths tools write to. Both entry points classify the path with InspectPath
 * and share KindProblem's verdict, so a folder, a device or a broken link is refused the same way
 * by each. OutputProblem also compares the file's identity with each input's, and WriteOutputFile
 * writes through ReplaceFileContents, to the link's target when there is one.
 */
#include "tools/authoring/OutputFile.h"

#include <cstring>

#include "platform/VKL_FileWrite.h"
#include "platform/VKL_PathInfo.h"

namespace {
// Empty means the path can be written: either nothing is there or it is a regular file. Unknown
// falls through to the stored errno text.
std::string KindProblem(const std::string& path, const PathInfo& info) {
  switch (info.kind) {
    case PathKind::Missing:
    case PathKind::RegularFile:
      return "";
    case PathKind::Folder:
      return path + ": is a folder, not a file";
    case PathKind::Special:
      return path + ": is not a regular file (a device, pipe or socket)";
    case PathKind::BrokenLink:
      return path + ": is a link that cannot be followed (" + std::strerror(info.error) + ")";
    case PathKind::Unknown:
      break;
  }
  return path + ": " + std::strerror(info.error);
}
}  // namespace

std::string OutputProblem(const std::string& path, const std::vector<std::string>& inputs) {
  const PathInfo output = InspectPath(path);
  if (const std::string problem = KindProblem(path, output); !problem.empty()) return problem;
  if (output.kind != PathKind::RegularFile) return "";
  for (const std::string& input : inputs) {
    const PathInfo read = InspectPath(input);
    // A matching volume and file number means the same file, even under another name or through a
    // hard link.
    if (read.kind == PathKind::RegularFile && read.volume == output.volume && read.file == output.file)
      return path + ": is the same file as the input " + input + "; write the output to another file";
  }
  return "";
}

bool WriteOutputFile(const std::string& path, const void* data, size_t size, std::string* why) {
  const PathInfo output = InspectPath(path);
  std::string problem = KindProblem(path, output);
  if (problem.empty()) {
    // For a regular file reached through a link, the resolved target is written, and the error
    // names both.
    const std::string target = output.kind == PathKind::RegularFile ? output.target : path;
    if (const int error = ReplaceFileContents(target.c_str(), data, size); error != 0)
      problem =
          "cannot write " + path + (target == path ? "" : " (a link to " + target + ")") + ": " + std::strerror(error);
  }
  if (why) *why = problem;
  return problem.empty();
}
