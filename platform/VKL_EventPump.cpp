#include "platform/VKL_EventPump.h"

#include <SDL2/SDL.h>

#include "platform/VKL_KeyMap.h"
#include "platform/VKL_Overlay.h"

namespace {
// Set by a window close: the quit request is handed out by the next call, as
// a posted quit message would be.
bool quitPosted = false;

void ApplyWindowEvent(const SDL_WindowEvent& event, WindowInput& input) {
  switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED: input.windowActive = false; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_FOCUS_GAINED: input.windowActive = true; break;
    case SDL_WINDOWEVENT_CLOSE: quitPosted = true; break;
    default: break;
  }
}

void SetKey(const SDL_KeyboardEvent& event, bool down, WindowInput& input) {
  const uint8_t vk = VirtualKeyFromSdlKey(event.keysym.sym);
  if (vk == 0) return;
  input.keyDown[vk] = down;
  if (down && !event.repeat) ++input.keyPresses[vk];
}
}  // namespace

PumpResult PumpOneEvent(WindowInput& input) {
  if (quitPosted) {
    quitPosted = false;
    return PumpResult::Quit;
  }
  // Pump, then take one event: what is waiting now is seen now (SDL_PollEvent
  // would report "nothing" once after every batch).
  SDL_PumpEvents();
  SDL_Event event;
  if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) return PumpResult::None;
  OverlayProcessEvent(&event);
  switch (event.type) {
    case SDL_QUIT: return PumpResult::Quit;
    case SDL_KEYDOWN: SetKey(event.key, true, input); break;
    case SDL_KEYUP: SetKey(event.key, false, input); break;
    case SDL_WINDOWEVENT: ApplyWindowEvent(event.window, input); break;
    default: break;
  }
  return PumpResult::Handled;
}

void DiscardPendingEvents() {
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  quitPosted = false;
}
