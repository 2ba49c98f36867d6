// Events in a browser: the page owns the keyboard (full screen, Escape
// leaving it) and the show takes no keys; a hidden page counts as a
// minimised window.
#include "platform/VKL_EventPump.h"

#include <emscripten/html5.h>

namespace {
bool listening = false;
bool hidden = false;

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  hidden = event->hidden;
  return EM_FALSE;
}
}  // namespace

PumpResult PumpOneEvent(WindowInput& input) {
  if (!listening) {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    listening = true;
  }
  if (input.windowActive == !hidden) return PumpResult::None;
  input.windowActive = !hidden;
  return PumpResult::Handled;
}

void DiscardPendingEvents() {}
