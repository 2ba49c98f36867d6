#pragma once
#include <cstdint>

#include "engine/VKL_Keys.h"

// The authoring keyboard: which key, with or without Shift, records which
// action or runs which command. Keys are the codes of engine/VKL_Keys.h.

// What a held key does besides recording an action.
enum class KeyCommand : uint8_t {
  Record,        // records `action` and performs its recording variant
  LockSaving,    // the marks are not saved until unlocked
  Restart,       // saves the marks (unless locked) and reloads them
  UnlockSaving,
  SeekBack,      // the music and the marks 1.4 s back
  SeekForward,   // 1.4 s forward
  Pass2SrcUp,    // steps one blend index of the composite
  Pass2SrcDown,
  Pass1SrcUp,
  Pass1SrcDown,
  Pass1DstUp,
  Pass1DstDown,
};

struct ActionKey {
  uint8_t key;       // key code
  bool withShift;    // true: only with Shift held; false: only without
  KeyCommand command;
  int8_t action;     // the action recorded (Record only; else -1)
};

// Every key binding, in the order the keys are tested each turn.
extern const ActionKey kActionKeys[];
extern const int kActionKeyCount;

