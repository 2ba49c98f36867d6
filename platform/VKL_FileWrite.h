#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Writing, renaming and removing files by UTF-8 path. Failures give the
// errno of the cause (std::strerror says it in words).

// std::fopen with `mode` ("wb" for data, "w" for a text log): on Windows
// "w" turns line ends into CR LF, "wb" writes the bytes as they are.
FILE* OpenFileStream(const char* path, const char* mode);

// Creates `path`, or empties it, for writing in binary mode. Returns the
// descriptor, not inherited by programs this process starts; -1 with errno
// set when it cannot.
int CreateBinaryFile(const char* path);

// Writes all `size` bytes to the descriptor, going on after interruptions
// and partial writes. Returns 0, or the errno of the write that failed;
// `written` (optional) tells how many bytes got through either way.
int WriteAll(int fd, const uint8_t* data, size_t size, size_t* written = nullptr);

// WriteAll at byte `offset` of the file (on Windows the descriptor's
// position moves there too).
int WriteAllAt(int fd, uint64_t offset, const uint8_t* data, size_t size);

// Cuts the file to `size` bytes (or extends it with zeros). 0 or errno.
int ResizeFile(int fd, uint64_t size);

// Closes the descriptor. 0, or the errno of a close that failed (data may
// not have reached the file).
int CloseFile(int fd);

// Pushes the stream's data through stdio and the system's cache to the
// disk, so that a rename over an older file cannot leave an empty one after
// a crash. 0 or errno.
int FlushToDisk(FILE* file);

// Renames `from` to `to`, replacing a file at `to` in one step (on Windows
// too, where rename() refuses to). 0 or errno; on failure both stay as
// they were.
int RenameFile(const char* from, const char* to);

// Removes the file. 0 or errno.
int RemoveFile(const char* path);

// Replaces the file at `path` (a file, not a link: give where a link leads)
// with `size` bytes as a whole. They go into a new file beside it that only
// this user can open, named with random characters nobody can guess; it is
// flushed to disk, given the permissions of the file it replaces (of a new
// file when there is none) and renamed over `path`. 0, or the errno of the
// step that failed; then the new file is removed and `path` stays as it was.
int ReplaceFileContents(const char* path, const void* data, size_t size);
