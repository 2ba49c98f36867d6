#pragma once
// Decodes pictures an author brings (PNG, JPEG, TGA, BMP and the other
// formats stb_image reads) into tightly packed RGB, and scales them. PNG
// goes through libpng and JPEG through the engine's own JPEG loader; alpha
// is laid over black, as the engine's additive pictures expect. Each
// picture is held to the player's limits of its use (CheckPicture) from the
// size its header declares, before its pixels are allocated.
#include <cstdint>
#include <string>
#include <vector>

#include "textures/VKL_TextureUpload.h"
#include "tools/authoring/ProceduralTextures.h"

// The picture in `bytes`; false with the reason in `error`.
bool DecodePicture(const std::vector<uint8_t>& bytes, TextureUse use, texgen::RgbImage& out, std::string& error);
// The picture in the named file, which must be a regular file; false with
// the file and the reason in `error`.
bool DecodePictureFile(const std::string& path, TextureUse use, texgen::RgbImage& out, std::string& error);
// The picture scaled to width x height (filtered).
texgen::RgbImage ScalePicture(const texgen::RgbImage& in, int width, int height);

// Fewest bytes a PNG file of width x height pixels can have: even a 1-bit
// grey picture has a filter byte and width / 8 bytes in each row, and
// deflate codes at most 258 bytes in two bits.
int64_t MinimumPngBytes(int64_t width, int64_t height);
