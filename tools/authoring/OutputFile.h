#pragma once
// The one way the tools write their files. A file is replaced as a whole,
// through a private temporary file beside it, so a failed write keeps the
// earlier file; a link is followed and the file it leads to is replaced.
// Anything but a regular file is refused, and so is a tool's own input.
#include <cstddef>
#include <string>
#include <vector>

// Why `path` cannot take a tool's output ("PATH: is a folder, not a file"),
// empty when it can: when nothing is there yet or it is a regular file (also
// through links). Refused: a folder, a device, a pipe or a socket, a link
// that leads nowhere or loops, and the same file as one of `inputs` (also
// through a link or a hard link). Opens nothing.
std::string OutputProblem(const std::string& path, const std::vector<std::string>& inputs = {});

// Writes `size` bytes as the new contents of `path` (checked as above,
// without inputs). False with the reason in `why` (may be null); then
// nothing was changed and no temporary file is left.
bool WriteOutputFile(const std::string& path, const void* data, size_t size, std::string* why);
