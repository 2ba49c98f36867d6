#pragma once
// Dear ImGui drawn over the show's window. While started, the window's
// events are also handed to it (the event pump does that).
bool OverlayStart();
void OverlayStop();
bool OverlayStarted();
// Between these two the caller builds its ImGui windows; End draws them
// into the window's back buffer (the window's context must be current).
void OverlayBeginFrame();
void OverlayEndFrame();
// Hands one SDL event to ImGui (the event pump calls it).
void OverlayProcessEvent(const void* sdlEvent);
