#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A 16-bit PCM WAV file written as the capture goes. Finish() fills in the
// sizes of its header from what the file really holds, so even after a
// failed write (a full disk) the file is a valid WAV of the audio it kept.
class WavFile {
 public:
  WavFile() = default;
  ~WavFile();
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  // False with a message in `error` when the file cannot be created.
  bool Open(const std::string& path, int rate, int channels, std::string& error);
  // False once a write has failed; Error() says why.
  bool Write(const uint8_t* pcm, size_t bytes);
  // Cuts the file to the whole sample frames it holds, writes the header
  // and closes it. False when any write failed.
  bool Finish();
  uint64_t DataBytes() const { return dataBytes; }
  const std::string& Error() const { return error; }

 private:
  void SetError(int code);

  int fd = -1;
  std::string path;
  int rate = 0;
  int channels = 0;
  uint64_t fileBytes = 0;  // bytes in the file, header included
  uint64_t dataBytes = 0;  // audio bytes in the finished file
  std::string error;
};
