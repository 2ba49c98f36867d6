#pragma once

// Dear ImGui's GL renderer, for the overlay and the dialog windows: the
// OpenGL2 renderer on compatibility contexts, the OpenGL3 renderer in its
// OpenGL ES 2.0 form when DisplayUsesES2Contexts(). The choice is made by
// Init, on the context then current, and holds until Shutdown.
struct ImDrawData;

// After ImGui::CreateContext. False when the renderer cannot start; a
// missing ES 2.0 renderer gives its reason in SDL_GetError().
bool ImGuiRendererInit();
void ImGuiRendererShutdown();
void ImGuiRendererNewFrame();
void ImGuiRendererDraw(ImDrawData* data);
// True when Init chose the ES 2.0 renderer, which gives back every piece of
// GL state it changes.
bool ImGuiRendererIsES2();
