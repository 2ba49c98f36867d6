#pragma once
#include <cstdint>

#include "engine/VKL_Keys.h"

// What the window's events leave behind for the main loop and the engine.
struct WindowInput {
  bool keyDown[kKeyCount] = {};  // by key code; true while held
  // Key-down events so far (not the repeats of a held key), by key code: a
  // reader that keeps the counts it has seen tells a key pressed and let go
  // since it last looked, which keyDown no longer shows.
  uint32_t keyPresses[kKeyCount] = {};
  bool windowActive = true;  // false only while the window is minimised
};

enum class PumpResult {
  None,     // no event was waiting
  Quit,     // the program is asked to end (window closed, Ctrl+C, SIGTERM)
  Handled,  // one event was taken and its effect applied
};

// Takes at most one event from the queue and applies its effect: key down and
// up set and clear keyDown, minimise and restore switch windowActive, closing
// the window asks to quit (reported by the next call). Other events are
// taken and dropped.
PumpResult PumpOneEvent(WindowInput& input);

// Drops every event waiting in the queue and any pending quit request.
void DiscardPendingEvents();
