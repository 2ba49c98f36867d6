#pragma once

// Dear ImGui's OpenGL3 renderer built for OpenGL ES 2.0 (GLSL ES 1.00 shaders,
// vertex buffers), on the current context. Not part of Windows builds.
struct ImDrawData;

bool ImGuiES2Init();
void ImGuiES2Shutdown();
void ImGuiES2NewFrame();
// Draws and gives back the vertex attribute arrays and the element buffer
// binding, which the renderer leaves changed on ES 2.0.
void ImGuiES2Draw(ImDrawData* data);
