/*
 * Checks the setup dialog both as a model and as a drawn window. SetupDialog works on a caller's
 * SetupOptions: Open resets them to the defaults and each Command changes them in place. IsChecked
 * reports the marks the dialog shows, which can differ from the options. Ended and Result record a
 * GO or a Quit. The tables of resolutions and controls are checked against each other and against
 * the layout, and RunSetupDialog is driven by SDL events queued before the call, on the headless
 * display the window fixture opens and closes.
 */
#include "app/VKL_SetupDialog.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/VKL_SetupDialogView.h"
#include "platform/VKL_Display.h"

namespace {
// One row per control: the value Command returns, the five options it should leave, and one mark
// expected on and another expected off afterwards.
struct CommandCase {
  int controlId;
  int returns;
  int resolutionIndex;
  int colorBits;
  bool fullScreen;
  bool showLoop;
  bool lowChips;
  int checkedAfter;  // a control that is checked afterwards (0: none to look at)
  int uncheckedAfter;
};

// Every command from a freshly opened dialog: 640x480, 32 bits, full screen,
// no show loop, "Low Chips" checked but off.
const CommandCase kCommandCases[] = {
    {1002, 1, 0, 32, true, false, false, 1002, 1003},   // 800x600
    {1003, 1, 1, 32, true, false, false, 1003, 1002},   // "640x400" opens 640 x 480
    {1004, 1, 2, 32, true, false, false, 1004, 1003},   // hidden 320x200
    {1009, 1, 3, 32, true, false, false, 1009, 1003},   // 1024x768
    {1010, 1, 4, 32, true, false, false, 1010, 1003},   // hidden 512x384
    {1011, 1, 5, 32, true, false, false, 1011, 1003},   // 400x300
    {1013, 1, 1, 16, true, false, false, 1013, 1016},   // 16 bits
    {1012, 1, 1, 24, true, false, false, 1012, 1016},   // 24 bits
    {1016, 1, 1, 32, true, false, false, 1016, 1012},   // 32 bits
    {1006, 1, 1, 32, false, false, false, 1006, 0},     // In a Window
    {1015, 1, 1, 32, true, true, false, 1015, 0},       // Show Loop
    {1008, 1, 1, 32, true, false, true, 0, 1008},       // Low Chips: option on, mark off
    {1014, 1, 1, 32, true, false, false, 0, 1014},      // Detail Maps: only the mark
    {1007, 1, 1, 32, true, false, false, 0, 0},         // About
    {999, 0, 1, 32, true, false, false, 0, 0},          // unknown control
    {kIdStatic, 0, 1, 32, true, false, false, 0, 0},    // a label
};

// Open overwrites whatever the caller set: resolutionIndex 4 comes back as 1, the 640 x 480 row,
// and detailMaps false comes back true.
TEST(SetupDialog, OpensWithTheDefaultChoicesChecked) {
  SetupOptions options;
  options.resolutionIndex = 4;
  options.detailMaps = false;
  SetupDialog dialog(options);
  EXPECT_EQ(dialog.Open(), 0);
  EXPECT_EQ(options.resolutionIndex, 1);
  EXPECT_TRUE(options.detailMaps);
  for (int id : {1003, 1008, 1014, 1016}) EXPECT_TRUE(dialog.IsChecked(id)) << id;
  for (int id : {1002, 1004, 1009, 1010, 1011, 1006, 1015, 1012, 1013}) EXPECT_FALSE(dialog.IsChecked(id)) << id;
  EXPECT_FALSE(dialog.Ended());
}

// Each case starts from a new dialog, so every command is measured against the defaults, and
// detailMaps must stay true for every control, Detail Maps included.
TEST(SetupDialog, EachControlHasItsEffect) {
  for (const CommandCase& c : kCommandCases) {
    SCOPED_TRACE(c.controlId);
    SetupOptions options;
    SetupDialog dialog(options);
    dialog.Open();
    EXPECT_EQ(dialog.Command(c.controlId), c.returns);
    EXPECT_EQ(options.resolutionIndex, c.resolutionIndex);
    EXPECT_EQ(options.colorBits, c.colorBits);
    EXPECT_EQ(options.fullScreen, c.fullScreen);
    EXPECT_EQ(options.showLoop, c.showLoop);
    EXPECT_EQ(options.lowChips, c.lowChips);
    EXPECT_TRUE(options.detailMaps);
    if (c.checkedAfter) {
      EXPECT_TRUE(dialog.IsChecked(c.checkedAfter));
    }
    if (c.uncheckedAfter) {
      EXPECT_FALSE(dialog.IsChecked(c.uncheckedAfter));
    }
    EXPECT_FALSE(dialog.Ended());
  }
}

// Detail Maps is checked at open, so three presses leave its mark off (off, on, off) while the
// option never changes; two presses of In a Window put full screen and its mark back as they
// opened.
TEST(SetupDialog, TogglesGoBackAndDetailMapsStaysOn) {
  SetupOptions options;
  SetupDialog dialog(options);
  dialog.Open();
  for (int i = 0; i < 3; ++i) dialog.Command(kIdDetailMaps);
  EXPECT_FALSE(dialog.IsChecked(kIdDetailMaps));
  EXPECT_TRUE(options.detailMaps);
  dialog.Command(kIdInAWindow);
  dialog.Command(kIdInAWindow);
  EXPECT_TRUE(options.fullScreen);
  EXPECT_FALSE(dialog.IsChecked(kIdInAWindow));
}

// Choosing a resolution must not clear the colour depth mark: 24 bits stays checked and 32 bits
// unchecked after 1024 x 768 is picked.
TEST(SetupDialog, PickingAResolutionKeepsTheColourDepthChecked) {
  SetupOptions options;
  SetupDialog dialog(options);
  dialog.Open();
  dialog.Command(kId24Bits);
  dialog.Command(1009);
  EXPECT_TRUE(dialog.IsChecked(kId24Bits));
  EXPECT_FALSE(dialog.IsChecked(kId32Bits));
  EXPECT_EQ(options.colorBits, 24);
}

// GO and Quit both end the dialog, with Result 1 or 0; Quit's Command return is compared only with
// kQuitCommandResult.
TEST(SetupDialog, GoEndsWithOneAndQuitWithZero) {
  SetupOptions options;
  SetupDialog go(options);
  go.Open();
  EXPECT_EQ(go.Command(kIdGo), 1);
  EXPECT_TRUE(go.Ended());
  EXPECT_EQ(go.Result(), 1);
  SetupDialog quit(options);
  quit.Open();
  EXPECT_EQ(quit.Command(kIdQuit), kQuitCommandResult);
  EXPECT_TRUE(quit.Ended());
  EXPECT_EQ(quit.Result(), 0);
}

// The resolution table is read in index order, so a row's place is the resolutionIndex its command
// sets; each row's control must be shown or hidden as the table says, and the three colour depth
// controls are hidden.
TEST(SetupDialog, ResolutionTableMatchesTheControls) {
  struct Row { int id; int width; int height; bool visible; };
  const Row rows[kResolutionCount] = {{1002, 800, 600, true},  {1003, 640, 480, true},  {1004, 320, 200, false},
                                      {1009, 1024, 768, true}, {1010, 512, 384, false}, {1011, 400, 300, true}};
  for (int i = 0; i < kResolutionCount; ++i) {
    EXPECT_EQ(kResolutions[i].controlId, rows[i].id);
    EXPECT_EQ(kResolutions[i].width, rows[i].width);
    EXPECT_EQ(kResolutions[i].height, rows[i].height);
    EXPECT_EQ(kResolutions[i].visible, rows[i].visible);
    for (const DialogControl& control : kSetupControls) {
      if (control.id == rows[i].id) {
        EXPECT_EQ(control.visible, rows[i].visible) << rows[i].id;
      }
    }
  }
  for (const DialogControl& control : kSetupControls) {
    if (control.id == kId16Bits || control.id == kId24Bits || control.id == kId32Bits) {
      EXPECT_FALSE(control.visible);
    }
  }
}

TEST(SetupDialog, ResolutionColumnsShareTheirRowsAndAboutNamesTheCompiler) {
  // Looks a control up by id; an id not in kSetupControls yields a default DialogControl.
  auto control = [](int id) {
    for (const DialogControl& c : kSetupControls)
      if (c.id == id) return c;
    return DialogControl{};
  };
  // Each pair lies in one row of two resolution columns, so their y and height must match.
  for (const auto& [left, right] : {std::pair{1009, 1003}, std::pair{1002, 1011}}) {
    EXPECT_EQ(control(left).y, control(right).y) << left << " " << right;
    EXPECT_EQ(control(left).height, control(right).height) << left << " " << right;
  }
  // The About text must name the compiler that built it, GCC or Clang.
  const std::string about = AboutText();
  EXPECT_TRUE(about.find("Build: GCC ") != std::string::npos || about.find("Build: Clang ") != std::string::npos)
      << about;
}

// The drawn dialog on the headless display: closing it quits, Enter is "GO !".
class SetupDialogWindow : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(DisplayVideoInit()); }
  void TearDown() override { DisplayVideoQuit(); }
};

TEST_F(SetupDialogWindow, ClosingTheDialogQuitsAndEnterGoes) {
  SetupOptions options;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // The event is queued before RunSetupDialog starts, so its loop reads the quit and returns 0;
  // the Enter queued next acts as GO, returning 1 with the default options left in place.
  SDL_PushEvent(&quit);
  EXPECT_EQ(RunSetupDialog(options), 0);

  SDL_Event enter{};
  enter.type = SDL_KEYDOWN;
  enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
  enter.key.keysym.sym = SDLK_RETURN;
  SDL_PushEvent(&enter);
  EXPECT_EQ(RunSetupDialog(options), 1);
  EXPECT_EQ(options.resolutionIndex, 1);
  EXPECT_TRUE(options.fullScreen);
}

// A key pressed and let go.
void Tap(SDL_Scancode key) {
  // Pushes a press followed by a release, with the key code derived from the scancode so handlers
  // reading either field see the same key.
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&event);
  }
}

TEST_F(SetupDialogWindow, TabMovesTheFocusSpacePressesItAndEnterPressesAFocusedButton) {
  // "GO !" has the focus first; three Tabs pass "Quit" and "About" and reach
  // "In a Window".
  SetupOptions options;
  // Space toggles In a Window, so the Enter that follows ends the dialog with 1 and fullScreen
  // off.
  for (int i = 0; i < 3; ++i) Tap(SDL_SCANCODE_TAB);
  Tap(SDL_SCANCODE_SPACE);
  Tap(SDL_SCANCODE_RETURN);
  EXPECT_EQ(RunSetupDialog(options), 1);
  EXPECT_FALSE(options.fullScreen);

  // A new run starts with the focus on GO again, so one Tab reaches Quit and Enter presses it
  // instead of GO, returning 0.
  Tap(SDL_SCANCODE_TAB);  // "Quit"
  Tap(SDL_SCANCODE_RETURN);
  EXPECT_EQ(RunSetupDialog(options), 0);
}
}  // namespace
