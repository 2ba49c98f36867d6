/*
 * Builds the authoring keyboard's binding table from three helpers. The first two bind a key,
 * without or with Shift, that records an action number. The third binds a key that runs a command
 * and records no action, which it marks as -1. The table's length is counted from its own size, so
 * adding or removing entries needs no other change.
 */
#include "engine/VKL_ActionKeys.h"

namespace {
// Function keys are taken as consecutive codes from kVkF1, so F(1) is kVkF1 and F(9) is kVkF1 + 8.
constexpr uint8_t F(int n) { return static_cast<uint8_t>(kVkF1 + n - 1); }

// Action numbers are narrowed to int8_t, so they keep their value only from 0 to 127.
constexpr ActionKey Plain(uint8_t key, int action) { return {key, false, KeyCommand::Record, static_cast<int8_t>(action)}; }
constexpr ActionKey Shifted(uint8_t key, int action) { return {key, true, KeyCommand::Record, static_cast<int8_t>(action)}; }
constexpr ActionKey Command(uint8_t key, bool withShift, KeyCommand command) { return {key, withShift, command, -1}; }
}  // namespace

// An entry's place here is the order in which keys are tested each turn. The Shift flag must match
// exactly, so one key pressed with and without Shift makes two separate bindings.
const ActionKey kActionKeys[] = {
    Command(kVkDelete, false, KeyCommand::LockSaving),
    Command(kVkHome, false, KeyCommand::Restart),
    Command(kVkInsert, false, KeyCommand::UnlockSaving),
    // Scene cuts.
    Plain('1', 0), Plain('2', 1), Plain('3', 2), Plain('4', 3), Plain('5', 4), Plain('6', 5),
    Shifted('1', 6), Shifted('2', 7), Shifted('3', 8), Shifted('4', 9), Shifted('5', 10), Shifted('6', 11),
    // Overlays and frame effects.
    Plain('Z', 12), Shifted('Z', 13), Plain('X', 14), Shifted('X', 15), Plain('C', 16), Shifted('C', 17),
    Plain('V', 18), Shifted('V', 19), Plain('B', 20), Shifted('B', 21), Plain('N', 23), Shifted('N', 24),
    Plain('B', 25), Shifted('M', 26),
    // Music position and composite blend.
    Command(kVkLeft, false, KeyCommand::SeekBack),
    Command(kVkRight, false, KeyCommand::SeekForward),
    Command(kVkLeft, false, KeyCommand::Pass2SrcUp),
    Command(kVkRight, false, KeyCommand::Pass2SrcDown),
    Command(kVkUp, true, KeyCommand::Pass1DstUp),
    Command(kVkDown, true, KeyCommand::Pass1DstDown),
    Command(kVkUp, false, KeyCommand::Pass1SrcUp),
    Command(kVkDown, false, KeyCommand::Pass1SrcDown),
    Shifted(kVkRight, 35),
    // Animation and cameras.
    Shifted('7', 36), Shifted('8', 37), Plain('7', 38), Plain('8', 39), Plain('9', 40), Plain('0', 41),
    Plain('Q', 42), Shifted('Q', 87), Plain('W', 43), Shifted('W', 88), Plain('E', 44), Shifted('E', 89),
    Plain('R', 45), Shifted('R', 90), Plain('T', 46), Plain('Y', 47), Plain('U', 48), Plain('I', 49),
    // Composite alphas, blur and wobble.
    Shifted('T', 50), Shifted('Y', 51), Shifted('U', 52), Shifted('I', 53), Shifted('O', 54), Shifted('9', 55),
    Shifted('0', 56),
    // Distortions, pulse, fixed-scene effects and flashes.
    Plain('A', 57), Plain('S', 58), Plain('D', 59), Shifted('A', 60), Shifted('S', 61), Shifted('D', 62),
    Shifted('F', 63), Plain('F', 64), Plain('G', 65), Plain('H', 67), Plain('J', 68),
    // Morphs, distortions, programs and strands.
    Plain(F(1), 69), Shifted(F(1), 70), Plain(F(2), 71), Shifted(F(2), 72), Plain(F(3), 73), Shifted(F(3), 74),
    Plain(F(4), 75), Shifted(F(4), 76), Plain(F(5), 77), Shifted(F(5), 78), Plain(F(5), 79), Plain(F(6), 80),
    Plain(F(7), 81), Shifted(F(7), 82), Plain(F(8), 83), Shifted(F(8), 84), Plain(F(9), 85), Shifted(F(9), 86),
};

// Counted here from the array's size, because the header declares the array without a bound and
// other files cannot apply sizeof to it.
const int kActionKeyCount = static_cast<int>(sizeof kActionKeys / sizeof kActionKeys[0]);
