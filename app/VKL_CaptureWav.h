#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// A 16-bit PCM WAV file written as the capture goes; the sizes in its header
// are filled in by Finish().
class WavFile {
 public:
  WavFile() = default;
  ~WavFile();
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  // False with a message in `error` when the file cannot be created.
  bool Open(const std::string& path, int rate, int channels, std::string& error);
  bool Write(const uint8_t* pcm, size_t bytes);
  // Completes the header and closes the file; false when any write failed.
  bool Finish();
  uint64_t DataBytes() const { return dataBytes; }

 private:
  FILE* file = nullptr;
  int rate = 0;
  int channels = 0;
  uint64_t dataBytes = 0;
  bool failed = false;
};
