#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/gles2/VKL_GLES2Backend.h"

namespace {

struct TextureFacts {
  bool image = false;
  bool mipmaps = false;
  GLint minFilter = GL_NEAREST_MIPMAP_LINEAR;  // GL's initial filter
};

std::vector<TextureFacts> textures;  // by name

TextureFacts& FactsOf(GLuint name) {
  if (name >= textures.size()) textures.resize(name + 1);
  return textures[name];
}

bool NeedsMipmaps(GLint filter) { return filter != GL_NEAREST && filter != GL_LINEAR; }

bool PowerOfTwo(GLsizei n) { return n > 0 && (n & (n - 1)) == 0; }

// The next level down: each texel the rounded mean of a 2 x 2 block, or the
// truncated mean of two texels once one side is a single texel.
std::vector<uint8_t> Halve(const std::vector<uint8_t>& in, GLsizei width, GLsizei height) {
  const GLsizei w = width > 1 ? width / 2 : 1;
  const GLsizei h = height > 1 ? height / 2 : 1;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 3);
  const size_t row = static_cast<size_t>(width) * 3;
  for (GLsizei y = 0; y < h; ++y) {
    for (GLsizei x = 0; x < w; ++x) {
      for (int k = 0; k < 3; ++k) {
        uint8_t* to = &out[(static_cast<size_t>(y) * w + x) * 3 + k];
        if (width > 1 && height > 1) {
          const uint8_t* from = &in[static_cast<size_t>(2 * y) * row + static_cast<size_t>(2 * x) * 3 + k];
          *to = static_cast<uint8_t>((from[0] + from[3] + from[row] + from[row + 3] + 2) / 4);
        } else if (height == 1) {
          const uint8_t* from = &in[static_cast<size_t>(2 * x) * 3 + k];
          *to = static_cast<uint8_t>((from[0] + from[3]) / 2);
        } else {
          const uint8_t* from = &in[static_cast<size_t>(2 * y) * row + k];
          *to = static_cast<uint8_t>((from[0] + from[row]) / 2);
        }
      }
    }
  }
  return out;
}

}  // namespace

void NoteTextureImage(GLuint name, GLint level) {
  if (level == 0) FactsOf(name).image = true;
}

void NoteTextureMipmaps(GLuint name) {
  TextureFacts& facts = FactsOf(name);
  facts.image = true;
  facts.mipmaps = true;
}

void NoteTextureMinFilter(GLuint name, GLint filter) { FactsOf(name).minFilter = filter; }

void ForgetTextures(GLsizei count, const GLuint* names) {
  for (GLsizei i = 0; i < count; ++i)
    if (names[i] < textures.size()) textures[names[i]] = TextureFacts{};
}

bool TextureComplete(GLuint name) {
  if (name == 0 || name >= textures.size()) return false;
  const TextureFacts& facts = textures[name];
  return facts.image && (facts.mipmaps || !NeedsMipmaps(facts.minFilter));
}

bool UploadMipmapsRGB(GLsizei width, GLsizei height, const void* pixels) {
  if (!PowerOfTwo(width) || !PowerOfTwo(height)) return false;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<uint8_t> level(static_cast<const uint8_t*>(pixels),
                             static_cast<const uint8_t*>(pixels) + static_cast<size_t>(width) * height * 3);
  for (GLint n = 0;; ++n) {
    glTexImage2D(GL_TEXTURE_2D, n, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, level.data());
    if (width == 1 && height == 1) break;
    level = Halve(level, width, height);
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
  }
  return true;
}
