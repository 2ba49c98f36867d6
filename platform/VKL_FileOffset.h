#pragma once
#include <cstdint>
#include <cstdio>

// Positions in a stdio stream as 64-bit numbers: std::ftell and std::fseek
// take a long, which holds 32 bits on Windows.
int64_t FileTell(FILE* file);  // -1 on failure
bool FileSeek(FILE* file, int64_t offset, int whence);
