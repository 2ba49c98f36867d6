#pragma once
// Writes action marks files (the show's timeline) from mark records.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/VKL_Events.h"

// The file bytes for `marks`, in the given order, fft blocks included.
std::vector<uint8_t> EncodeMarks(const std::vector<ScriptMark>& marks);

// Writes the marks to `path` as a whole (WriteOutputFile), so a failed
// write leaves an existing file untouched. False with a message in `error`
// on failure.
bool WriteMarksFile(const std::string& path, const std::vector<ScriptMark>& marks, std::string& error);

// A mark without an fft block.
ScriptMark MakeMark(uint32_t position, int32_t action);
