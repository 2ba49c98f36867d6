#pragma once
// Decodes pictures an author brings (PNG, JPEG, TGA, BMP and the other
// formats stb_image reads) into tightly packed RGB, and scales them. PNG
// goes through libpng and JPEG through the engine's own JPEG loader; alpha
// is laid over black, as the engine's additive pictures expect.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/authoring/ProceduralTextures.h"

// The picture in `bytes`; false with the reason in `error`.
bool DecodePicture(const std::vector<uint8_t>& bytes, texgen::RgbImage& out, std::string& error);
// The picture in the named file; false with the reason in `error`.
bool DecodePictureFile(const std::string& path, texgen::RgbImage& out, std::string& error);
// The picture scaled to width x height (filtered).
texgen::RgbImage ScalePicture(const texgen::RgbImage& in, int width, int height);
