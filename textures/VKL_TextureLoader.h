#pragma once
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

// Decodes JPEG pictures, from a named file or from a stream embedded in an
// open file, into tightly packed 24-bit RGB: rows from the top row down,
// width x 3 bytes each, no padding. The caller allocates the buffer (its
// size from PictureBytes() after a probe) and owns it.
//
// Failures are quiet on screen: libjpeg's message, or the loader's own
// refusal, goes to stderr and is kept in LastError(). Grey pictures are
// expanded to RGB; other colour layouts (CMYK, YCCK) are refused, and so
// are decodes of pictures too big for 32-bit buffer arithmetic. A decode never writes more than
// the buffer size it is given; after a damaged stream the rows decoded
// before the damage stay in the buffer.
class TextureLoader {
 public:
  TextureLoader();
  virtual ~TextureLoader();

  // Records the size of the named file's picture, however big: the owner
  // holds it to its limits (CheckPicture) before allocating. A missing or
  // refused file (not a regular file, or more than kMaxPictureFileBytes)
  // leaves the recorded size as it was, with the reason in LastError().
  void ProbeFile(const char* path);
  // Records the size from the header of the stream at the file's position.
  void ProbeStream(FILE* stream);
  // Decode into buffer (bufferBytes long). True when every row was decoded
  // without error or warning. The stream's position afterwards is wherever
  // the decoder's read-ahead left it.
  bool DecodeFile(const char* path, unsigned char* buffer, size_t bufferBytes);
  bool DecodeStream(FILE* stream, unsigned char* buffer, size_t bufferBytes);

  int32_t Width() const { return width; }
  int32_t Height() const { return height; }
  // Width() x Height() x 3, the buffer size the recorded picture needs.
  size_t PictureBytes() const;
  // Fewest bytes a complete stream of the last probed picture can have;
  // 0 when nothing was probed or the stream is arithmetic-coded. A
  // Huffman-coded stream codes every 8 x 8 block of every colour component
  // with at least one bit (the code of its DC value: sequential scans code
  // DC and AC, progressive files begin each component with a DC scan), so a
  // stream shorter than blocks / 8 bytes ends before its picture does.
  // Arithmetic coding can spend far less than a bit on a plain block, so it
  // has no useful bound; the size limits of the picture owners still hold.
  int64_t MinimumStreamBytes() const { return minimumStreamBytes; }
  // The message of the last failed call, empty after a clean one.
  const char* LastError() const { return errorHandler.message; }

  // The largest picture accepted, in bytes of decoded RGB.
  static const int64_t kMaxPictureBytes = INT32_MAX;
  // The largest picture file opened by name.
  static const long long kMaxPictureFileBytes = 64ll << 20;

  // libjpeg's error manager, extended with the jump back into the loader.
  struct ErrorHandler {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
  };

 private:
  bool ProbeOpenFile();
  struct DecodeRun;
  bool Decode(DecodeRun* run, FILE* stream, size_t bufferBytes);
  void BeginCall(jpeg_decompress_struct* d);
  bool SupportedLayout(const jpeg_decompress_struct* d);
  bool DecodableSize(const jpeg_decompress_struct* d);
  void RecordProbe(const jpeg_decompress_struct* d);
  void Refuse(const char* text);

  jpeg_decompress_struct decompressor;
  ErrorHandler errorHandler;
  FILE* file = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int64_t minimumStreamBytes = 0;
};
