/*
 * Holds the setup dialog's control table and the logic behind each control, with no drawing.
 * SetupDialog keeps one check mark per table entry in checked_, in kSetupControls order, and
 * writes the user's choices into the SetupOptions it holds by reference. Open sets the starting
 * marks, Command routes each press to a toggle or to depth or resolution handling, and End records
 * the result that the view reads through Ended and Result.
 */
#include "app/VKL_SetupDialog.h"

#include <cstdio>

#include "platform/VKL_Notify.h"

// Hidden entries have zero size and are never drawn, but their ids still get check marks, so radio
// groups can include them.
const DialogControl kSetupControls[kSetupControlCount] = {
    {kIdGo, ControlKind::DefaultButton, "GO !", 189, 9, 38, 14, true},
    {kIdQuit, ControlKind::Button, "Quit", 189, 26, 38, 14, true},
    {kIdAbout, ControlKind::Button, "About", 189, 43, 38, 13, true},
    {kIdInAWindow, ControlKind::CheckBox, "In a Window", 81, 47, 52, 10, true},
    {kIdShowLoop, ControlKind::CheckBox, "Show Loop", 81, 60, 51, 9, true},
    {kIdDetailMaps, ControlKind::CheckBox, "Detail Maps", 136, 47, 61, 10, true},
    {kIdLowChips, ControlKind::CheckBox, "Low Chips", 136, 59, 51, 10, true},
    {1009, ControlKind::RadioButton, "1024x768", 85, 16, 48, 13, true},
    {1002, ControlKind::RadioButton, "800x600", 85, 30, 43, 10, true},
    // The right column shares the left one's rows, so the two line up.
    {1003, ControlKind::RadioButton, "640x400", 138, 16, 43, 13, true},
    {1011, ControlKind::RadioButton, "400x300", 138, 30, 43, 10, true},
    {1004, ControlKind::RadioButton, "320x200", 0, 0, 0, 0, false},
    {1010, ControlKind::RadioButton, "512x384", 0, 0, 0, 0, false},
    {kId16Bits, ControlKind::RadioButton, "16 bits", 0, 0, 0, 0, false},
    {kId24Bits, ControlKind::RadioButton, "24 bits", 0, 0, 0, 0, false},
    {kId32Bits, ControlKind::RadioButton, "32 bits", 0, 0, 0, 0, false},
    {kIdStatic, ControlKind::GroupBox, "Select Resolution", 80, 6, 105, 38, true},
    {kIdStatic, ControlKind::GroupBox, "Color Depth", 0, 0, 0, 0, false},
    {kIdStatic, ControlKind::Picture, "", 7, 6, 68, 67, true},
};

namespace {
constexpr int kDepthGroup[] = {kId16Bits, kId24Bits, kId32Bits};
constexpr int kDepthBits[] = {16, 24, 32};
constexpr int kDepthCount = 3;

int IndexOf(int controlId) {
  // Several labels and frames share kIdStatic, so it never maps to a slot and never carries a
  // check mark.
  if (controlId == kIdStatic) return -1;
  for (int i = 0; i < kSetupControlCount; ++i)
    if (kSetupControls[i].id == controlId) return i;
  return -1;
}

// Maps a radio button id to its row in kResolutions, whose order differs from this table's: for
// example, 1009 is index 3.
int ResolutionIndexOf(int controlId) {
  for (int i = 0; i < kResolutionCount; ++i)
    if (kResolutions[i].controlId == controlId) return i;
  return -1;
}
}  // namespace

SetupDialog::SetupDialog(SetupOptions& options) : options_(options) {}
SetupDialog::~SetupDialog() = default;

int SetupDialog::Open() {
  // kResolutions[1] is control 1003, which matches resolutionIndex 1 below; the 32-bit mark is set
  // without changing colorBits.
  SetCheck(kResolutions[1].controlId, true);
  SetCheck(kIdLowChips, true);
  SetCheck(kIdDetailMaps, true);
  SetCheck(kId32Bits, true);
  options_.detailMaps = true;
  options_.resolutionIndex = 1;
  return 0;
}

int SetupDialog::Command(int controlId) {
  switch (controlId) {
    case kIdGo: End(1); return kCommandHandled;
    case kIdQuit: End(0); return kQuitCommandResult;
    case kIdAbout: Notify("About vesk", AboutText(), NotifyKind::Information); return kCommandHandled;
    // When fullScreen starts true and the box unchecked, each press keeps the mark equal to the
    // inverse of fullScreen.
    case kIdInAWindow: options_.fullScreen = !options_.fullScreen; return Toggle(controlId);
    case kIdShowLoop: options_.showLoop = !options_.showLoop; return Toggle(controlId);
    case kIdLowChips: options_.lowChips = !options_.lowChips; return Toggle(controlId);
    case kIdDetailMaps: return Toggle(controlId);  // only its check mark changes
    case kId16Bits: return SelectDepth(16);
    case kId24Bits: return SelectDepth(24);
    case kId32Bits: return SelectDepth(32);
    // Any other id is tried as a resolution button, and an id that is not one comes back as
    // kCommandIgnored.
    default: return SelectResolution(controlId);
  }
}

int SetupDialog::Toggle(int controlId) {
  SetCheck(controlId, !IsChecked(controlId));
  return kCommandHandled;
}

int SetupDialog::SelectDepth(int bits) {
  options_.colorBits = bits;
  CheckDepth();
  return kCommandHandled;
}

// Re-checks the colour-depth button that matches colorBits.
void SetupDialog::CheckDepth() {
  // If colorBits is none of 16, 24 or 32, no mark changes.
  for (int i = 0; i < kDepthCount; ++i)
    if (options_.colorBits == kDepthBits[i]) CheckRadio(kDepthGroup, kDepthCount, kDepthGroup[i]);
}

int SetupDialog::SelectResolution(int controlId) {
  const int resolution = ResolutionIndexOf(controlId);
  if (resolution < 0) return kCommandIgnored;
  // The depth marks are restored from colorBits before the resolution group is updated.
  CheckDepth();
  int group[kResolutionCount];
  // The group holds all six resolution ids, hidden ones included, so picking one clears every
  // other.
  for (int i = 0; i < kResolutionCount; ++i) group[i] = kResolutions[i].controlId;
  CheckRadio(group, kResolutionCount, controlId);
  options_.resolutionIndex = resolution;
  return kCommandHandled;
}

bool SetupDialog::IsChecked(int controlId) const {
  const int index = IndexOf(controlId);
  return index >= 0 && checked_[index];
}

void SetupDialog::SetCheck(int controlId, bool on) {
  const int index = IndexOf(controlId);
  if (index >= 0) checked_[index] = on;
}

void SetupDialog::CheckRadio(const int* group, int count, int controlId) {
  // Every member is set, the chosen one on and the rest off; an id that is not in the group clears
  // them all.
  for (int i = 0; i < count; ++i) SetCheck(group[i], group[i] == controlId);
}

void SetupDialog::End(int result) {
  // DrawDialog returns !Ended after each frame; result_ stays 0 until End is called.
  ended_ = true;
  result_ = result;
}

// The compiler's name and version, for the about box's build line.
#if defined(__clang__)
#define VESK_COMPILER "Clang " __clang_version__
#elif defined(__GNUC__)
#define VESK_COMPILER "GCC " __VERSION__
#else
#define VESK_COMPILER "an unknown compiler"
#endif

const char* AboutText() {
  // One static buffer is reused, so each call overwrites the text the previous call returned;
  // snprintf cuts anything beyond 511 characters.
  static char text[512];
  std::snprintf(text, sizeof text,
                "vesk %s\nVKL VESK Realtime OpenGL 3D/2D Engine\n\n"
                "3D scenes, 2D layers, flashes, lens flares, particles,\n"
                "motion blur and grid distortions, in time with the music.\n\n"
                "Built on SDL2, Dear ImGui, libjpeg, libmpg123 and OpenGL.\n"
                "Build: %s",
                VESK_VERSION, VESK_COMPILER);
  return text;
}
