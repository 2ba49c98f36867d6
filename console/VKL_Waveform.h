#pragma once
#include <cstdint>
#include <vector>

// The whole song at a glance: the music at byte `offset` of `path` decoded
// once and reduced to `columns` peak levels (0-1, the loudest sample of each
// column's span of the song). Empty when the music cannot be decoded.
std::vector<float> ComputeWaveform(const char* path, uint32_t offset, int columns);
