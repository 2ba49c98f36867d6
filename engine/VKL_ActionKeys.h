#pragma once
#include <cstdint>

// The authoring keyboard: which key, with or without Shift, records which
// action or runs which command. Keys are Windows virtual-key codes.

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
  uint8_t key;       // virtual-key code
  bool withShift;    // true: only with Shift held; false: only without
  KeyCommand command;
  int8_t action;     // the action recorded (Record only; else -1)
};

// Every key binding, in the order the keys are tested each turn.
extern const ActionKey kActionKeys[];
extern const int kActionKeyCount;

// Virtual-key codes of the authoring keys that are not letters or digits.
constexpr uint8_t kVkHome = 0x24;
constexpr uint8_t kVkLeft = 0x25;
constexpr uint8_t kVkUp = 0x26;
constexpr uint8_t kVkRight = 0x27;
constexpr uint8_t kVkDown = 0x28;
constexpr uint8_t kVkInsert = 0x2D;
constexpr uint8_t kVkDelete = 0x2E;
constexpr uint8_t kVkF1 = 0x70;  // F1 to F9 follow in order
