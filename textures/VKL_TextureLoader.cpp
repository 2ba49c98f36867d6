/*
 * Wraps libjpeg to probe a JPEG's size and to decode it into packed RGB rows. Each entry point
 * calls BeginCall, which clears the kept message and installs the two handlers, then arms setjmp.
 * A libjpeg error long-jumps back, the decompressor is destroyed and the call fails. Probes read
 * only the header and let RecordProbe store the output size and the shortest complete stream.
 * Decodes check the colour layout, the size and the buffer before writing any row, and treat any
 * warning as failure.
 */
#include "textures/VKL_TextureLoader.h"

#include <algorithm>
#include <cstring>

#include "platform/VKL_RegularFile.h"

namespace {
// Replaces libjpeg's error exit (which would end the process): prints the
// library's message, keeps it, and jumps back into the loader.
void JumpBackOnError(j_common_ptr cinfo) {
  // The cast holds because manager is the first member of ErrorHandler, and BeginCall hands
  // libjpeg that member's address.
  TextureLoader::ErrorHandler* handler = reinterpret_cast<TextureLoader::ErrorHandler*>(cinfo->err);
  (*cinfo->err->output_message)(cinfo);
  (*cinfo->err->format_message)(cinfo, handler->message);
  // Lands in the setjmp armed by the current call, which then destroys the decompressor and fails.
  std::longjmp(handler->jump, 1);
}

// Replaces libjpeg's message emitter: trace messages are dropped, the first
// warning (a damaged or cut stream) is printed and kept.
void KeepFirstWarning(j_common_ptr cinfo, int level) {
  // libjpeg passes -1 for warnings and 0 or more for trace levels.
  if (level >= 0) return;
  if (cinfo->err->num_warnings == 0) {
    TextureLoader::ErrorHandler* handler = reinterpret_cast<TextureLoader::ErrorHandler*>(cinfo->err);
    (*cinfo->err->output_message)(cinfo);
    (*cinfo->err->format_message)(cinfo, handler->message);
  }
  // Every warning is counted, even those not kept, and Decode fails when the count is nonzero.
  ++cinfo->err->num_warnings;
}

int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

const char* LayoutName(J_COLOR_SPACE space) {
  switch (space) {
    case JCS_CMYK: return "CMYK";
    case JCS_YCCK: return "YCCK";
    default: return "unknown";
  }
}

// Copies one decoded row to the buffer as RGB, expanding grey.
void CopyRow(const JSAMPLE* row, JDIMENSION width, int components, unsigned char* out) {
  // Grey is the only other output SupportedLayout lets through; its one component per pixel is
  // copied to all three.
  if (components == 3) {
    std::memcpy(out, row, static_cast<size_t>(width) * 3);
    return;
  }
  for (JDIMENSION i = 0; i < width; ++i) out[i * 3] = out[i * 3 + 1] = out[i * 3 + 2] = row[i];
}
}  // namespace

// The decompressor and the write position of one decode, kept outside the
// function that arms the jump buffer so their values survive a long jump.
struct TextureLoader::DecodeRun {
  jpeg_decompress_struct decompressor;
  unsigned char* out;
  size_t written;
};

TextureLoader::TextureLoader() {
  std::memset(&decompressor, 0, sizeof decompressor);
  std::memset(&errorHandler, 0, sizeof errorHandler);
}

TextureLoader::~TextureLoader() = default;

size_t TextureLoader::PictureBytes() const {
  return static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
}

void TextureLoader::BeginCall(jpeg_decompress_struct* d) {
  // Cleared here so LastError reports only the current call.
  errorHandler.message[0] = '\0';
  d->err = jpeg_std_error(&errorHandler.manager);
  errorHandler.manager.error_exit = JumpBackOnError;
  errorHandler.manager.emit_message = KeepFirstWarning;
}

void TextureLoader::Refuse(const char* text) {
  std::snprintf(errorHandler.message, sizeof errorHandler.message, "%s", text);
  std::fprintf(stderr, "%s\n", errorHandler.message);
}

bool TextureLoader::SupportedLayout(const jpeg_decompress_struct* d) {
  // After the header is read, libjpeg picks the output space. Colour and grey files come out as
  // RGB or grey; CMYK and YCCK do not, and the message names the file's own space.
  if (d->out_color_space == JCS_RGB || d->out_color_space == JCS_GRAYSCALE) return true;
  char text[JMSG_LENGTH_MAX];
  std::snprintf(text, sizeof text, "JPEG colour layout %s is not supported: only colour and grey pictures load",
                LayoutName(d->jpeg_color_space));
  Refuse(text);
  return false;
}

bool TextureLoader::DecodableSize(const jpeg_decompress_struct* d) {
  // The product is formed in 64 bits so it cannot wrap first. For example 30000 x 30000 needs 2.7
  // billion bytes, above INT32_MAX, and is refused.
  if (static_cast<int64_t>(d->image_width) * d->image_height * 3 <= kMaxPictureBytes) return true;
  char text[JMSG_LENGTH_MAX];
  std::snprintf(text, sizeof text, "JPEG picture of %u x %u pixels is too big to load", d->image_width,
                d->image_height);
  Refuse(text);
  return false;
}

void TextureLoader::RecordProbe(const jpeg_decompress_struct* d) {
  width = static_cast<int32_t>(d->output_width);
  height = static_cast<int32_t>(d->output_height);
  int maxH = 1, maxV = 1;
  for (int c = 0; c < d->num_components; ++c) {
    maxH = std::max(maxH, d->comp_info[c].h_samp_factor);
    maxV = std::max(maxV, d->comp_info[c].v_samp_factor);
  }
  // Blocks of each component, as the decoder lays them out.
  int64_t blocks = 0;
  for (int c = 0; c < d->num_components; ++c) {
    // Worked example: a 100 x 100 picture with luma sampled 2 x 2 and chroma 1 x 1. Luma takes
    // ceil(200/16) = 13 blocks each way, 169 in all; each chroma component takes ceil(100/16) = 7,
    // 49 each. That is 267 blocks and a minimum of 34 bytes.
    const int64_t across = CeilDiv(int64_t{d->image_width} * d->comp_info[c].h_samp_factor, int64_t{maxH} * DCTSIZE);
    const int64_t down = CeilDiv(int64_t{d->image_height} * d->comp_info[c].v_samp_factor, int64_t{maxV} * DCTSIZE);
    blocks += across * down;
  }
  minimumStreamBytes = d->arith_code ? 0 : CeilDiv(blocks, 8);
}

void TextureLoader::ProbeFile(const char* path) {
  FileRefusal refusal;
  // The opened stream goes through the member file, which ProbeOpenFile reads and which is closed
  // and cleared right after.
  file = OpenRegularFile(path, kMaxPictureFileBytes, &refusal);
  if (!file) {
    std::snprintf(errorHandler.message, sizeof errorHandler.message, "%s", refusal.text);
    return;
  }
  ProbeOpenFile();
  std::fclose(file);
  file = nullptr;
}

bool TextureLoader::ProbeOpenFile() {
  BeginCall(&decompressor);
  // Returns nonzero on a long jump from JumpBackOnError. It must be armed before any libjpeg call
  // that can fail.
  if (setjmp(errorHandler.jump)) {
    jpeg_destroy_decompress(&decompressor);
    return false;
  }
  jpeg_create_decompress(&decompressor);
  jpeg_stdio_src(&decompressor, file);
  jpeg_read_header(&decompressor, TRUE);
  if (!SupportedLayout(&decompressor)) {
    jpeg_destroy_decompress(&decompressor);
    return false;
  }
  // The output size without starting the decompression, which would read
  // (and, for a progressive file, buffer) the whole picture.
  jpeg_calc_output_dimensions(&decompressor);
  RecordProbe(&decompressor);
  jpeg_destroy_decompress(&decompressor);
  return true;
}

// A null stream returns at once without clearing the last message; a failed probe leaves the
// earlier size in place.
void TextureLoader::ProbeStream(FILE* stream) {
  if (!stream) return;
  BeginCall(&decompressor);
  if (setjmp(errorHandler.jump)) {
    jpeg_destroy_decompress(&decompressor);
    return;
  }
  jpeg_create_decompress(&decompressor);
  jpeg_stdio_src(&decompressor, stream);
  jpeg_read_header(&decompressor, TRUE);
  if (SupportedLayout(&decompressor)) {
    jpeg_calc_output_dimensions(&decompressor);
    RecordProbe(&decompressor);
  }
  jpeg_destroy_decompress(&decompressor);
}

bool TextureLoader::DecodeFile(const char* path, unsigned char* buffer, size_t bufferBytes) {
  FileRefusal refusal;
  FILE* stream = OpenRegularFile(path, kMaxPictureFileBytes, &refusal);
  if (!stream) {
    char text[JMSG_LENGTH_MAX];
    std::snprintf(text, sizeof text, "cannot open picture file %s: %s", path, refusal.text);
    Refuse(text);
    return false;
  }
  const bool decoded = DecodeStream(stream, buffer, bufferBytes);
  std::fclose(stream);
  return decoded;
}

bool TextureLoader::DecodeStream(FILE* stream, unsigned char* buffer, size_t bufferBytes) {
  if (!stream) return false;
  DecodeRun run;
  run.out = buffer;
  run.written = 0;
  return Decode(&run, stream, bufferBytes);
}

bool TextureLoader::Decode(DecodeRun* run, FILE* stream, size_t bufferBytes) {
  jpeg_decompress_struct* d = &run->decompressor;
  BeginCall(d);
  if (setjmp(errorHandler.jump)) {
    jpeg_destroy_decompress(d);
    return false;
  }
  jpeg_create_decompress(d);
  jpeg_stdio_src(d, stream);
  jpeg_read_header(d, TRUE);
  if (!SupportedLayout(d) || !DecodableSize(d)) {
    jpeg_destroy_decompress(d);
    return false;
  }
  // No scaling is requested, so this row width matches the output rows CopyRow writes.
  const size_t rowBytes = static_cast<size_t>(d->image_width) * 3;
  // DecodableSize has kept width x height x 3 within INT32_MAX, so this product cannot overflow. A
  // null buffer is refused here too.
  if (!run->out || rowBytes * d->image_height > bufferBytes) {
    char text[JMSG_LENGTH_MAX];
    std::snprintf(text, sizeof text, "JPEG picture of %u x %u pixels does not fit its %zu-byte buffer",
                  d->image_width, d->image_height, bufferBytes);
    Refuse(text);
    jpeg_destroy_decompress(d);
    return false;
  }
  jpeg_start_decompress(d);
  // A one-row sample buffer in the image pool, released by jpeg_destroy_decompress.
  JSAMPARRAY row = (*d->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(d), JPOOL_IMAGE,
                                           d->output_width * static_cast<JDIMENSION>(d->output_components), 1);
  while (d->output_scanline < d->output_height) {
    // A failed read ends the loop; rows already copied stay in the buffer.
    if (jpeg_read_scanlines(d, row, 1) != 1) break;
    CopyRow(row[0], d->output_width, d->output_components, run->out + run->written);
    run->written += rowBytes;
  }
  jpeg_finish_decompress(d);
  jpeg_destroy_decompress(d);
  // A stream cut short is finished by libjpeg with a warning, not an error.
  return errorHandler.manager.num_warnings == 0;
}
