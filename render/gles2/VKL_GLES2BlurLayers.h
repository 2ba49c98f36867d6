#pragma once
#include "render/VKL_Renderer.h"
#include "render/gles2/VKL_GLES2State.h"

// The motion-blur layers. Where the composite's own state allows (its blend
// function, no fog or lighting, one texture unit), all of them are drawn in
// one pass that reads the frame once per layer and the window below once,
// and blends them in the shader step by step with 8-bit rounding, as the
// blending hardware does layer by layer; otherwise layer by layer.
void DrawBlurLayers(GLES2Context& context, const BlurLayer* layers, int count, float x0, float y0, float x1, float y1);
