#pragma once
// The sample show's soundtrack: drums, bass, pads and arpeggios in A minor
// at 120 beats per minute, following the sections of ShowArrangement.
// Deterministic: the same length gives the same samples, bit for bit.
#include <cstdint>
#include <vector>

// Interleaved 16-bit stereo at 44100 Hz, exactly seconds x 44100 frames.
std::vector<int16_t> SynthesizeMusic(double seconds);
