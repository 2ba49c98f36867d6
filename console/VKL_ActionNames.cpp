/*
 * Maps action numbers to a short name and a kind for the console. KindOfAction tests ranges in a
 * fixed order, so an earlier test wins. For example, 80 is a distortion and not a blend, and 25 is
 * a second scene. Numbers outside the table, and the two "-" slots, are Other.
 */
#include "console/VKL_ActionNames.h"

namespace {
// The bound for both ActionName and KindOfAction, so it must equal the number of entries in
// kNames.
constexpr int kActions = 91;
const char* const kNames[kActions] = {
    "cut to scene 0", "cut to scene 1", "cut to scene 2", "cut to scene 3", "cut to scene 4", "cut to scene 5",
    "second scene 6", "second scene 7", "cut to scene 8", "cut to scene 9", "cut to scene 10", "cut to scene 11",
    "flash 8", "toggle flash 26", "flash 9", "toggle flash 27", "flash 10", "flash 28", "distortion 0 off",
    "distortion 1 off", "distortion 2 off", "distortion 3 off", "-", "distortion 4 off", "blur off",
    "second scene off", "flash 32", "pass 2 dst blend +", "pass 2 dst blend -", "pass 2 src blend +",
    "pass 2 src blend -", "pass 1 dst blend +", "pass 1 dst blend -", "pass 1 src blend +", "pass 1 src blend -",
    "nothing visible", "play backward", "play forward", "rewind 8 frames", "advance 8 frames", "frame step 4",
    "frame step 1", "camera 0", "camera 1", "camera 2", "camera 3", "camera 4", "camera 5", "camera 6",
    "camera 7", "overlay alpha +", "overlay alpha -", "image alpha +", "image alpha -", "blur toggle",
    "blur wobble", "blur on", "distortion 0 on", "distortion 1 on", "pulse", "object clock / particles 0",
    "object clock / particles 1-2", "object clock / particles 3-4", "particles 5", "flash 1", "flash 2", "-",
    "flash 3", "flash 4", "roots morph 1 in", "roots morph 1 out", "roots morph 2 in", "roots morph 2 out",
    "roots morph 3 in", "roots morph 3 out", "roots morph 4 in", "roots morph 4 in (slow)", "distortion 3 on",
    "distortion 4 on", "clear after scene on", "distortion 2 on", "clear after scene off", "drooler deform",
    "drooler harmonic", "centre harmonic", "centre strands 18", "centre strands 31", "second camera 0",
    "second camera 1", "second camera 2", "second camera 3"};
}  // namespace

ActionKind KindOfAction(int action) {
  // Slots 22 and 66 are "-" in the table, so they are Other and never reach the range tests below.
  if (action < 0 || action >= kActions || action == 22 || action == 66) return ActionKind::Other;
  if (action <= 5 || (action >= 8 && action <= 11)) return ActionKind::Scene;
  // Since 90 is the highest valid number, action >= 87 covers exactly the four "second camera"
  // entries, 87 to 90.
  if (action == 6 || action == 7 || action == 25 || action >= 87) return ActionKind::SecondScene;
  if ((action >= 12 && action <= 17) || action == 26 || (action >= 64 && action <= 68)) return ActionKind::Overlay;
  // This test must stay ahead of the blend test so that 80 ("distortion 2 on") does not fall into
  // the blend ranges on either side of it.
  if ((action >= 18 && action <= 23) || action == 57 || action == 58 || action == 77 || action == 78 ||
      action == 80)
    return ActionKind::Distortion;
  if (action == 24 || (action >= 54 && action <= 56) || action == 59) return ActionKind::Blur;
  if ((action >= 27 && action <= 34) || (action >= 50 && action <= 53) || action == 79 || action == 81)
    return ActionKind::Blend;
  if (action >= 42 && action <= 49) return ActionKind::Camera;
  if (action >= 36 && action <= 41) return ActionKind::Animation;
  // Every number from 60 up not taken above ends here: 69 ("roots morph 1 in") and 82 ("drooler
  // deform") are Object.
  if (action >= 60) return ActionKind::Object;
  // Only 35 ("nothing visible") gets here, since it lies between the blend and animation ranges.
  return ActionKind::Other;
}

const char* ActionKindName(ActionKind kind) {
  switch (kind) {
    case ActionKind::Scene: return "scene";
    case ActionKind::SecondScene: return "second scene";
    case ActionKind::Overlay: return "overlay";
    case ActionKind::Distortion: return "distortion";
    case ActionKind::Blur: return "blur / pulse";
    case ActionKind::Blend: return "blend";
    case ActionKind::Camera: return "camera";
    case ActionKind::Animation: return "animation";
    case ActionKind::Object: return "objects";
    case ActionKind::Other: break;
  }
  // Other breaks out to this line, so an enum value outside the listed cases also yields "other".
  return "other";
}

// Negative numbers and numbers from kActions up give "-", the same text as the unused slots 22 and
// 66.
const char* ActionName(int action) { return action >= 0 && action < kActions ? kNames[action] : "-"; }
