#pragma once
#include <cstdint>

// Where the music is decoded ahead of playing (the browser, whose decoder
// answers later): starts decoding the music at byte `offset` of `path`,
// which MusicStream::Open then takes. Asking again for the same music does
// nothing.
void AudioPrepare(const char* path, uint32_t offset);

enum class AudioPrepareState { Decoding, Ready, Failed };
// How far AudioPrepare is; when it failed, `why` says why.
AudioPrepareState AudioPrepared(const char** why);
