#include <algorithm>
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

// The power of two GLU rescales a side to: the nearest one, by its rule of
// halving down to 1 or 3.
GLsizei NearestPower(GLsizei value) {
  GLsizei power = 1;
  while (value != 1 && value != 3) {
    value >>= 1;
    power *= 2;
  }
  return value == 3 ? power * 4 : power;
}

// Rescales an RGB picture, each texel the mean of the source area it covers
// (fractional texels weighted by how much of them it covers).
std::vector<uint8_t> Rescale(const uint8_t* in, GLsizei width, GLsizei height, GLsizei w, GLsizei h) {
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 3);
  const double sx = static_cast<double>(width) / w, sy = static_cast<double>(height) / h;
  for (GLsizei y = 0; y < h; ++y) {
    const double y0 = y * sy, y1 = y0 + sy;
    for (GLsizei x = 0; x < w; ++x) {
      const double x0 = x * sx, x1 = x0 + sx;
      double sum[3] = {0, 0, 0}, area = 0;
      for (GLsizei iy = static_cast<GLsizei>(y0); iy < height && iy < y1; ++iy) {
        const double wy = std::min<double>(iy + 1, y1) - std::max<double>(iy, y0);
        for (GLsizei ix = static_cast<GLsizei>(x0); ix < width && ix < x1; ++ix) {
          const double weight = wy * (std::min<double>(ix + 1, x1) - std::max<double>(ix, x0));
          const uint8_t* texel = &in[(static_cast<size_t>(iy) * width + ix) * 3];
          for (int k = 0; k < 3; ++k) sum[k] += weight * texel[k];
          area += weight;
        }
      }
      for (int k = 0; k < 3; ++k)
        out[(static_cast<size_t>(y) * w + x) * 3 + k] = static_cast<uint8_t>(sum[k] / area + 0.5);
    }
  }
  return out;
}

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

void UploadMipmapsRGB(GLsizei width, GLsizei height, const void* pixels) {
  if (width <= 0 || height <= 0) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const uint8_t* rgb = static_cast<const uint8_t*>(pixels);
  std::vector<uint8_t> level(rgb, rgb + static_cast<size_t>(width) * height * 3);
  // Sides that are not powers of two are rescaled first, as GLU does.
  const GLsizei w = NearestPower(width), h = NearestPower(height);
  if (w != width || h != height) {
    level = Rescale(rgb, width, height, w, h);
    width = w;
    height = h;
  }
  for (GLint n = 0;; ++n) {
    glTexImage2D(GL_TEXTURE_2D, n, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, level.data());
    if (width == 1 && height == 1) break;
    level = Halve(level, width, height);
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
  }
}
