/*
 * Encodes pixels by checking the size and component count, mapping the count to a colour space,
 * and compressing into a libjpeg memory buffer. The result is copied into a vector and the buffer
 * is freed.
 */
#include "tools/authoring/JpegEncoder.h"

#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

std::vector<uint8_t> EncodeJpeg(const uint8_t* pixels, int width, int height, int components, int quality) {
  std::vector<uint8_t> out;
  // Null pixels, a non-positive size or one above the library's limit give an empty result.
  if (!pixels || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) return out;
  J_COLOR_SPACE space;
  switch (components) {
    case 1: space = JCS_GRAYSCALE; break;
    case 3: space = JCS_RGB; break;
    case 4: space = JCS_CMYK; break;
    default: return out;
  }

  // The inputs are checked above, so the library's error exit (which ends
  // the process) can only be reached by running out of memory.
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  // jpeg_set_defaults reads in_color_space, so it must come after it. Quality and sampling
  // overrides must come after the defaults, which would reset them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Every component is sampled at 1 x 1, overriding the defaults.
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(components);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg takes non-const rows; row n starts n * width * components bytes in.
    JSAMPROW row = const_cast<JSAMPROW>(pixels + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The memory destination allocated the buffer, so it is copied and then released with std::free.
  out.assign(buffer, buffer + size);
  std::free(buffer);
  return out;
}
