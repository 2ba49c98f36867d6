/*
 * Helpers that write the small input files tests give to vesk-tool (text, PNG, WAV, and OBJ with a
 * material) and that read PNG results back. PNGs go through libpng's simplified png_image API in
 * both directions, WAV bytes through BinaryWriter, and tool runs through the shell with stderr
 * merged into stdout.
 */
#include "tools/AuthorFiles.h"

#include <png.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "tools/authoring/BinaryWriter.h"

ProgramRun VeskTool(const std::string& arguments) {
  return RunShellCommand(std::string(VESK_BINARY_DIR) + "/vesk-tool " + arguments + " 2>&1");
}

void WriteTextFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void WriteQuadrantPng(const std::string& path, int width, int height, const uint8_t topLeft[3],
                      const uint8_t topRight[3], const uint8_t bottomLeft[3], const uint8_t bottomRight[3]) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The quadrant is chosen by integer halves, so with odd sizes the extra column or row goes
      // right or down; for example, width 5 puts x 0 to 1 on the left and 2 to 4 on the right.
      const uint8_t* c = y < height / 2 ? (x < width / 2 ? topLeft : topRight) : (x < width / 2 ? bottomLeft : bottomRight);
      std::memcpy(&rgb[(static_cast<size_t>(y) * width + x) * 3], c, 3);
    }
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 lets libpng take the packed width x 3.
  png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
}

void WriteToneWav(const std::string& path, double seconds) {
  // Truncates: 0.5 s gives 22050 frames.
  const uint32_t frames = static_cast<uint32_t>(44100 * seconds);
  BinaryWriter w;
  w.Text("RIFF");
  // The RIFF size counts the 36 header bytes after this field plus 4 bytes for each stereo 16-bit
  // frame.
  w.U32(36 + frames * 4);
  w.Text("WAVEfmt ");
  w.U32(16);
  // PCM format 1, 2 channels, 44100 Hz, byte rate 44100 x 4, block align 4, 16 bits per sample.
  w.U16(1);
  w.U16(2);
  w.U32(44100);
  w.U32(44100 * 4);
  w.U16(4);
  w.U16(16);
  w.Text("data");
  w.U32(frames * 4);
  for (uint32_t i = 0; i < frames; ++i) {
    // A 440 Hz sine at amplitude 8000, written identically to both channels.
    const int16_t v = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / 44100));
    w.U16(static_cast<uint16_t>(v));
    w.U16(static_cast<uint16_t>(v));
  }
  w.Save(path);
}

void WriteTexturedQuadObj(const std::string& folder, const std::string& name, const std::string& texture) {
  WriteTextFile(folder + "/" + name + ".mtl", "newmtl skin\nKd 1 1 1\nKa 0.2 0.2 0.2\nmap_Kd " + texture + "\n");
  WriteTextFile(folder + "/" + name + ".obj",
                "mtllib " + name + ".mtl\no Quad\n"
                "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                "usemtl skin\nf 1/1 2/2 3/3 4/4\n");
}

Picture ReadPngFile(const std::string& path) {
  Picture p;
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  // An unreadable file gives an empty Picture.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  image.format = PNG_FORMAT_RGB;
  // The size is taken after forcing RGB, so the buffer holds width x height x 3 bytes.
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  // On failure returns a fresh Picture, so no sized buffer is paired with a width of 0.
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return Picture();
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  return p;
}
