/*
 * Makes the fixed gl1 table visible to other files.
 */
#pragma once
#include "render/VKL_Renderer.h"

extern const Renderer kGL1Renderer;
