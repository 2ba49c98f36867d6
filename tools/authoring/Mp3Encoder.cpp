/*
 * Encodes interleaved 16-bit PCM into a constant-bit-rate MP3 with LAME. MakeEncoder configures a
 * handle, and EncodeMp3 checks the settings, feeds the samples to it in slices and flushes it. It
 * then writes the info tag over the first frame, which the encoder reserved for it. The handle's
 * deleter closes the encoder on every return.
 */
#include "tools/authoring/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>

namespace {
// Deleter for LameHandle, so each early return in EncodeMp3 still closes the encoder.
struct LameCloser {
  void operator()(lame_global_flags* gfp) const { lame_close(gfp); }
};
using LameHandle = std::unique_ptr<lame_global_flags, LameCloser>;

// LAME's documented worst case for an output buffer: 1.25 x samples + 7200.
size_t OutputBound(size_t frames) { return frames + frames / 4 + 7200; }

// The sample rates MPEG audio layer III defines; any other input rate is left for LAME to
// resample.
bool IsMp3Rate(int rate) {
  for (int r : {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000})
    if (r == rate) return true;
  return false;
}

LameHandle MakeEncoder(const Mp3EncodeSettings& s) {
  LameHandle gfp(lame_init());
  if (!gfp) return gfp;
  lame_set_in_samplerate(gfp.get(), s.sampleRate);
  // Keep the input's rate (LAME would otherwise pick one from the bit rate).
  if (IsMp3Rate(s.sampleRate)) lame_set_out_samplerate(gfp.get(), s.sampleRate);
  lame_set_num_channels(gfp.get(), s.channels);
  lame_set_mode(gfp.get(), s.channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(gfp.get(), s.bitrateKbps);
  lame_set_VBR(gfp.get(), vbr_off);
  // Middle of LAME's 0 (best, slowest) to 9 (fastest) quality scale.
  lame_set_quality(gfp.get(), 5);
  // Reserves the first frame for the info tag that EncodeMp3 fills in after flushing.
  lame_set_bWriteVbrTag(gfp.get(), 1);
  lame_set_write_id3tag_automatic(gfp.get(), 0);
  // Parameters LAME rejects give a null handle, which EncodeMp3 reports with the rate, channels
  // and bit rate.
  if (lame_init_params(gfp.get()) < 0) gfp.reset();
  return gfp;
}
}  // namespace

bool EncodeMp3(const int16_t* pcm, size_t frameCount, const Mp3EncodeSettings& settings, std::vector<uint8_t>& out,
               std::string& error) {
  // Cleared first, so every failure leaves out empty.
  out.clear();
  if (settings.channels != 1 && settings.channels != 2) {
    error = "MP3 encoding needs 1 or 2 channels, not " + std::to_string(settings.channels);
    return false;
  }
  if (settings.sampleRate <= 0 || settings.bitrateKbps <= 0) {
    error = "MP3 encoding needs a positive sample rate and bit rate";
    return false;
  }
  LameHandle gfp = MakeEncoder(settings);
  if (!gfp) {
    error = "the MP3 encoder refused " + std::to_string(settings.sampleRate) + " Hz, " +
            std::to_string(settings.channels) + " channel(s), " + std::to_string(settings.bitrateKbps) + " kbit/s";
    return false;
  }

  // Encode in slices so the int-sized counts of the LAME interface never overflow.
  const size_t kSlice = 1 << 16;
  std::vector<unsigned char> buffer(OutputBound(kSlice));
  // Slices of 65536 frames; the buffer holds one slice's worst case, 65536 + 16384 + 7200 = 89120
  // bytes.
  for (size_t done = 0; done < frameCount; done += kSlice) {
    const int n = static_cast<int>(std::min(kSlice, frameCount - done));
    // Samples are interleaved, so a slice starts at frame index times the channel count.
    const int16_t* in = pcm + done * settings.channels;
    // The LAME interface takes non-const short pointers.
    short* samples = const_cast<short*>(reinterpret_cast<const short*>(in));
    const int written =
        settings.channels == 2
            ? lame_encode_buffer_interleaved(gfp.get(), samples, n, buffer.data(), static_cast<int>(buffer.size()))
            : lame_encode_buffer(gfp.get(), samples, samples, n, buffer.data(), static_cast<int>(buffer.size()));
    if (written < 0) {
      error = "the MP3 encoder failed (code " + std::to_string(written) + ")";
      out.clear();
      return false;
    }
    out.insert(out.end(), buffer.begin(), buffer.begin() + written);
  }
  // The flush writes into the same buffer, whose size covers the encoder's remaining frames.
  const int flushed = lame_encode_flush(gfp.get(), buffer.data(), static_cast<int>(buffer.size()));
  if (flushed < 0) {
    error = "the MP3 encoder failed to flush (code " + std::to_string(flushed) + ")";
    out.clear();
    return false;
  }
  out.insert(out.end(), buffer.begin(), buffer.begin() + flushed);

  // The first frame of the stream was reserved for the info frame; fill it in
  // now that the encoder knows the totals.
  const size_t tagSize = lame_get_lametag_frame(gfp.get(), buffer.data(), buffer.size());
  // The tag is copied over the start of the output only when it fits; otherwise the stream stays
  // as encoded.
  if (tagSize > 0 && tagSize <= out.size()) std::copy(buffer.begin(), buffer.begin() + tagSize, out.begin());
  return true;
}
