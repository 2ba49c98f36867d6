/*
 * Draws the setup dialog with Dear ImGui and turns clicks and keys into SetupDialog::Command
 * calls. RunDialogWindow calls DrawDialog once per frame. DrawDialog places each visible entry of
 * kSetupControls at its dialog-unit position, gathers the focusable controls into a FocusOrder in
 * draw order, and then handles Tab, Enter and Escape against that order. Check marks are read back
 * from the dialog on every frame, so the dialog object holds all the state.
 */
#include "app/VKL_SetupDialogView.h"

#include <imgui.h>
#include <imgui_internal.h>  // moving the keyboard focus on Tab

#include "app/VKL_SetupDialog.h"
#include "platform/VKL_DialogWindow.h"

namespace {
// Dialog units to pixels, sized for ImGui's default font.
constexpr float kUnitX = 2.0f;
constexpr float kUnitY = 2.0f;

// Each dialog unit is two pixels, so the GO ! button at (189, 9) lands at (378, 18).
ImVec2 Pixels(int x, int y) { return ImVec2(x * kUnitX, y * kUnitY); }

void DrawGroupBox(const DialogControl& control) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // The frame starts 4 units below the label's top, and the window-coloured box drawn behind the
  // label hides the line there, so the title sits on the frame.
  const ImVec2 topLeft = Pixels(control.x, control.y + 4);
  const ImVec2 bottomRight = Pixels(control.x + control.width, control.y + control.height);
  draw->AddRect(topLeft, bottomRight, IM_COL32(128, 128, 128, 255));
  const ImVec2 labelAt = Pixels(control.x + 4, control.y);
  const ImVec2 labelSize = ImGui::CalcTextSize(control.label);
  draw->AddRectFilled(ImVec2(labelAt.x - 2, labelAt.y), ImVec2(labelAt.x + labelSize.x + 2, labelAt.y + labelSize.y),
                      ImGui::GetColorU32(ImGuiCol_WindowBg));
  draw->AddText(labelAt, ImGui::GetColorU32(ImGuiCol_Text), control.label);
}

// The dialog's picture: a dusk sky over a grid floor, drawn rather than loaded.
void DrawPicture(const DialogControl& control) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 a = Pixels(control.x, control.y);
  const ImVec2 b = Pixels(control.x + control.width, control.y + control.height);
  // The horizon is 60% of the way down, and the clip rect keeps the fanning lines inside the
  // picture.
  const float horizon = a.y + (b.y - a.y) * 0.6f;
  draw->PushClipRect(a, b, true);
  draw->AddRectFilledMultiColor(a, ImVec2(b.x, horizon), IM_COL32(20, 10, 60, 255), IM_COL32(20, 10, 60, 255),
                                IM_COL32(230, 90, 60, 255), IM_COL32(230, 90, 60, 255));
  draw->AddRectFilled(ImVec2(a.x, horizon), b, IM_COL32(10, 5, 25, 255));
  const float centre = (a.x + b.x) * 0.5f;
  for (int i = -6; i <= 6; ++i)
    draw->AddLine(ImVec2(centre + i * 4.0f, horizon), ImVec2(centre + i * 22.0f, b.y), IM_COL32(255, 60, 200, 200));
  // The floor lines spread out toward the bottom because the step grows by 1.5 each time: they
  // fall 2, 5, 9.5 and 16.25 pixels below the horizon.
  for (float y = horizon + 2.0f, step = 2.0f; y < b.y; step *= 1.5f, y += step)
    draw->AddLine(ImVec2(a.x, y), ImVec2(b.x, y), IM_COL32(255, 60, 200, 200));
  draw->AddCircleFilled(ImVec2(centre, horizon - 8.0f), 10.0f, IM_COL32(255, 200, 80, 255));
  draw->AddText(ImVec2(a.x + 6.0f, a.y + 4.0f), IM_COL32(255, 255, 255, 255), "VESK");
  draw->PopClipRect();
}

// The controls the keyboard focus visits, in the order they were drawn.
struct FocusOrder {
  ImGuiID items[kSetupControlCount];
  int controls[kSetupControlCount];
  int count = 0;
};

void DrawControl(SetupDialog& dialog, const DialogControl& control, FocusOrder& order) {
  ImGui::SetCursorPos(Pixels(control.x, control.y));
  ImGui::PushID(control.id);
  const ImVec2 size = Pixels(control.width, control.height);
  switch (control.kind) {
    case ControlKind::DefaultButton:
    case ControlKind::Button:
      if (ImGui::Button(control.label, size)) dialog.Command(control.id);
      break;
    case ControlKind::CheckBox: {
      // ImGui flips this local copy on a click; the dialog's own state changes only through
      // Command and is read back on the next frame.
      bool checked = dialog.IsChecked(control.id);
      if (ImGui::Checkbox(control.label, &checked)) dialog.Command(control.id);
      break;
    }
    case ControlKind::RadioButton:
      if (ImGui::RadioButton(control.label, dialog.IsChecked(control.id))) dialog.Command(control.id);
      break;
    case ControlKind::GroupBox: DrawGroupBox(control); break;
    case ControlKind::Picture: DrawPicture(control); break;
  }
  if (control.kind != ControlKind::GroupBox && control.kind != ControlKind::Picture) {
    order.items[order.count] = ImGui::GetItemID();
    order.controls[order.count++] = control.id;
  }
  ImGui::PopID();
}

// Where the keyboard focus is in the order; the first control ("GO !")
// while none has it.
int FocusedIndex(const FocusOrder& order) {
  for (int i = 0; i < order.count; ++i)
    if (order.items[i] == ImGui::GetFocusID()) return i;
  return 0;
}

// Tab and Shift+Tab move the focus through the controls and show it; Space
// presses the focused control (keyboard navigation).
void MoveFocusOnTab(const FocusOrder& order) {
  if (order.count == 0 || !ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Tab))) return;
  // Shift+Tab steps by count - 1, which modulo count is one step back: from the first of 9
  // controls it reaches index 8.
  const int step = ImGui::GetIO().KeyShift ? order.count - 1 : 1;
  ImGui::SetFocusID(order.items[(FocusedIndex(order) + step) % order.count], ImGui::GetCurrentWindow());
  // Clearing NavDisableHighlight lets the focus frame show, and hover is turned off so the
  // keyboard focus is what stands out.
  GImGui->NavDisableHighlight = false;
  GImGui->NavDisableMouseHover = true;
}

// Enter presses the focused push button, else the default one, "GO !".
int EnterTarget(const FocusOrder& order) {
  // While no focus frame shows, Enter means GO !. A focused checkbox or radio button also falls
  // back to GO !, since only plain buttons are returned.
  if (GImGui->NavDisableHighlight || order.count == 0) return kIdGo;
  const int id = order.controls[FocusedIndex(order)];
  for (const DialogControl& control : kSetupControls)
    if (control.id == id && control.kind == ControlKind::Button) return id;
  return kIdGo;
}

bool DrawDialog(void* user) {
  SetupDialog& dialog = *static_cast<SetupDialog*>(user);
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2, 1));
  ImGui::Begin("setup", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  FocusOrder order;
  for (const DialogControl& control : kSetupControls)
    if (control.visible) DrawControl(dialog, control, order);
  MoveFocusOnTab(order);
  // Repeat is false, so holding Enter sends one command rather than one for each key repeat.
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false))
    dialog.Command(EnterTarget(order));
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) dialog.Command(kIdQuit);
  ImGui::End();
  ImGui::PopStyleVar();
  return !dialog.Ended();
}
}  // namespace

int RunSetupDialog(SetupOptions& options) {
  SetupDialog dialog(options);
  dialog.Open();
  // The window is the dialog's 234 x 79 units at two pixels each, which gives 468 x 158.
  const ImVec2 size = Pixels(kDialogWidth, kDialogHeight);
  const DialogEnd end =
      RunDialogWindow("vesk setup", static_cast<int>(size.x), static_cast<int>(size.y), DrawDialog, &dialog);
  if (end == DialogEnd::Closed) dialog.Command(kIdQuit);  // closing the dialog is "Quit"
  // The dialog's result counts only when the window finished normally; any other ending gives 0.
  return end == DialogEnd::Finished ? dialog.Result() : 0;
}
