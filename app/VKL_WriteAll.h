#pragma once
#include <cstddef>
#include <cstdint>

// Writes all `size` bytes to the descriptor, going on after interruptions
// and partial writes. Returns 0, or the errno of the write that failed;
// `written` (optional) tells how many bytes got through either way.
int WriteAll(int fd, const uint8_t* data, size_t size, size_t* written = nullptr);
