#pragma once
#include "app/VKL_SetupOptions.h"

// The setup dialog's controls and what pressing each one does, apart from
// how the dialog is drawn (app/VKL_SetupDialogView), so it can be tested
// without a display.

enum class ControlKind { DefaultButton, Button, CheckBox, RadioButton, GroupBox, Picture };

// Control ids.
constexpr int kIdGo = 1;
constexpr int kIdQuit = 2;
constexpr int kIdAbout = 1007;
constexpr int kIdInAWindow = 1006;
constexpr int kIdShowLoop = 1015;
constexpr int kIdLowChips = 1008;
constexpr int kIdDetailMaps = 1014;
constexpr int kId16Bits = 1013;
constexpr int kId24Bits = 1012;
constexpr int kId32Bits = 1016;
constexpr int kIdStatic = -1;  // labels, frames and the picture send nothing

// One control; position and size in dialog units (the dialog is 234 x 79).
struct DialogControl {
  int id;
  ControlKind kind;
  const char* label;
  int x, y, width, height;
  bool visible;  // hidden controls are also disabled
};

constexpr int kDialogWidth = 234;
constexpr int kDialogHeight = 79;
constexpr int kSetupControlCount = 19;
extern const DialogControl kSetupControls[kSetupControlCount];

// What the dialog procedure returns for a command.
constexpr int kCommandHandled = 1;
constexpr int kCommandIgnored = 0;
constexpr int kQuitCommandResult = -2;

class SetupDialog {
 public:
  explicit SetupDialog(SetupOptions& options);
  virtual ~SetupDialog();

  // The dialog opens: sets the initial check marks and options. Returns 0.
  int Open();
  // A control was pressed. Returns kCommandHandled, kCommandIgnored for an
  // id the dialog does not know, or kQuitCommandResult for "Quit".
  int Command(int controlId);

  bool IsChecked(int controlId) const;
  bool Ended() const { return ended_; }
  // 1 for "GO !", 0 for "Quit" or closing the dialog.
  int Result() const { return result_; }

 private:
  int Toggle(int controlId);
  int SelectDepth(int bits);
  void CheckDepth();
  int SelectResolution(int controlId);
  void SetCheck(int controlId, bool on);
  void CheckRadio(const int* group, int count, int controlId);
  void End(int result);

  SetupOptions& options_;
  bool checked_[kSetupControlCount] = {};
  bool ended_ = false;
  int result_ = 0;
};

// The about box's text: the engine's credits and its build.
const char* AboutText();
