/*
 * Draws the console as one fixed ImGui window along the bottom of the display and turns its clicks
 * into calls on AuthorConsole. RunMainLoopWithConsole builds the console and its view, computes
 * the song's peaks once, hooks DrawAuthorConsole into the main loop's beforePresent and calls
 * AfterTurn after each turn. Each frame, DrawAuthorConsole counts the frame and then draws
 * Controls, Waveform, MarkList and Selection in that order. The view keeps actionInput across
 * frames, so the number typed for a mark's action stays put while the author edits it.
 */
#include "console/VKL_AuthorConsoleView.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "console/VKL_ActionNames.h"
#include "console/VKL_Waveform.h"
#include "engine/VKL_Config.h"
#include "engine/VKL_Keys.h"
#include "platform/VKL_Overlay.h"

namespace {
constexpr float kWaveHeight = 70.0f;
constexpr int kMarksAround = 7;

// The kind's integer value indexes the table, so the table needs an entry for every kind
// KindOfAction can return, in enum order.
ImU32 KindColour(ActionKind kind) {
  static const ImU32 colours[] = {IM_COL32(255, 90, 90, 255),  IM_COL32(255, 160, 60, 255),
                                  IM_COL32(255, 240, 90, 255), IM_COL32(120, 220, 120, 255),
                                  IM_COL32(90, 200, 255, 255), IM_COL32(160, 140, 255, 255),
                                  IM_COL32(255, 120, 220, 255), IM_COL32(200, 200, 200, 255),
                                  IM_COL32(120, 255, 220, 255), IM_COL32(140, 140, 140, 255)};
  return colours[static_cast<int>(kind)];
}

// "m:ss.mmm"
void FormatTime(char* out, size_t size, float seconds) {
  // Rounds to whole milliseconds before splitting the value. For example, 75.4567 s becomes 75457
  // ms and prints as 1:15.457.
  const int ms = static_cast<int>(seconds * 1000.0f + 0.5f);
  std::snprintf(out, size, "%d:%02d.%03d", ms / 60000, ms / 1000 % 60, ms % 1000);
}

void Waveform(AuthorConsoleView& view) {
  AuthorConsole& c = *view.console;
  const SoundSys& sound = c.Loop().engine->soundSys;
  // The length is at least 1, so x() never divides by zero when there is no music.
  const float length = static_cast<float>(std::max<uint32_t>(1, sound.LengthBytes()));
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float width = std::max(50.0f, ImGui::GetContentRegionAvail().x);
  ImGui::InvisibleButton("waveform", ImVec2(width, kWaveHeight));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float mid = origin.y + kWaveHeight * 0.5f;
  draw->AddRectFilled(origin, ImVec2(origin.x + width, origin.y + kWaveHeight), IM_COL32(20, 20, 30, 220));
  // Maps a byte position to a screen x. With width 800 and length 1,000,000, byte 250,000 lands at
  // origin.x + 200.
  auto x = [&](uint32_t bytes) { return origin.x + width * (bytes / length); };
  // The loop span is shaded only when its end lies after its start: blue while looping is on, grey
  // while it is set but off.
  if (c.LoopEnd() > c.LoopStart())
    draw->AddRectFilled(ImVec2(x(c.LoopStart()), origin.y), ImVec2(x(c.LoopEnd()), origin.y + kWaveHeight),
                        c.Looping() ? IM_COL32(80, 80, 160, 120) : IM_COL32(80, 80, 80, 90));
  const int columns = static_cast<int>(view.waveform.size());
  // Draws one vertical line per pixel column, each sampling the waveform column under it. With
  // 2048 columns and a width of 1024, pixel i reads column 2i. An empty waveform draws nothing.
  for (int i = 0; i < static_cast<int>(width) && columns > 0; ++i) {
    const float peak = view.waveform[static_cast<size_t>(i * columns / width)] * kWaveHeight * 0.45f;
    draw->AddLine(ImVec2(origin.x + i, mid - peak), ImVec2(origin.x + i, mid + peak), IM_COL32(90, 150, 210, 255));
  }
  const std::vector<ScriptMark>& marks = c.Marks();
  for (int i = 0; i < static_cast<int>(marks.size()); ++i) {
    const float mx = x(marks[i].position);
    // The selected mark's line spans the full height and is three pixels thick; every other mark
    // rises only from 70% of the height.
    const float top = i == c.Selected() ? origin.y : origin.y + kWaveHeight * 0.7f;
    draw->AddLine(ImVec2(mx, top), ImVec2(mx, origin.y + kWaveHeight), KindColour(KindOfAction(marks[i].action)),
                  i == c.Selected() ? 3.0f : 1.0f);
  }
  draw->AddLine(ImVec2(x(c.Position()), origin.y), ImVec2(x(c.Position()), origin.y + kWaveHeight),
                IM_COL32(255, 255, 255, 255), 2.0f);
  // Positions left or right of the strip clamp to the start or the end of the music. A left click
  // seeks there; a right click selects the nearest mark.
  const float clicked = (ImGui::GetIO().MousePos.x - origin.x) / width;
  const uint32_t bytes = static_cast<uint32_t>(std::clamp(clicked, 0.0f, 1.0f) * length);
  if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) c.SeekTo(bytes);
  if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) c.Select(c.NearestMark(bytes));
}

// Keeps a widget `width` wide on the line of the previous one when it fits
// in the window, so the controls wrap in small windows instead of running
// off the edge.
void SameLineIfFits(float width) {
  // The right edge of the content region in screen coordinates, comparable with GetItemRectMax.
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  if (ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + width <= right) ImGui::SameLine();
}

// A plain button's width is its text plus frame padding on both sides.
float ButtonWidth(const char* label) { return ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x; }

bool WrappingButton(const std::string& label) {
  SameLineIfFits(ButtonWidth(label.c_str()));
  return ImGui::Button(label.c_str());
}

// A control's label with the key that does the same: "Pause (Space)".
std::string WithKey(const char* what, const std::string& keys) { return std::string(what) + " (" + keys + ")"; }

// A status line, then buttons that call the same console methods as the keys, each wrapping to a
// new line when the window is too narrow. Only the newest notice is shown.
void Controls(AuthorConsoleView& view) {
  AuthorConsole& c = *view.console;
  const SoundSys& sound = c.Loop().engine->soundSys;
  char time[32];
  FormatTime(time, sizeof time, sound.BytesToSeconds(c.Position()));
  ImGui::Text("%s  %u bytes  |  %.1f passes/s  %.1f frames/s", time, c.Position(), c.PassRate(), c.FrameRate());
  if (ImGui::Button(WithKey(c.Paused() ? "Resume" : "Pause", KeyName(kPauseKey)).c_str())) c.SetPaused(!c.Paused());
  if (WrappingButton(WithKey("Step", KeyName(kStepKey)))) c.StepPass();
  if (WrappingButton(WithKey("Loop start", KeyName(kLoopStartKey)))) c.SetLoopStart(c.Position());
  if (WrappingButton(WithKey("Loop end", KeyName(kLoopEndKey)))) c.SetLoopEnd(c.Position());
  bool looping = c.Looping();
  const std::string loopLabel = WithKey("Loop", KeyName(kLoopKey));
  // A checkbox's width is its square (one frame height), the inner spacing and the label.
  SameLineIfFits(ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x +
                 ImGui::CalcTextSize(loopLabel.c_str()).x);
  if (ImGui::Checkbox(loopLabel.c_str(), &looping)) c.SetLooping(looping);
  char from[32], to[32], span[96];
  FormatTime(from, sizeof from, sound.BytesToSeconds(c.LoopStart()));
  FormatTime(to, sizeof to, sound.BytesToSeconds(c.LoopEnd()));
  std::snprintf(span, sizeof span, "%s - %s (%d loops)", from, to, c.LoopsDone());
  SameLineIfFits(ImGui::CalcTextSize(span).x);
  ImGui::TextUnformatted(span);
  if (WrappingButton("Undo")) c.Undo();
  if (WrappingButton("Redo")) c.Redo();
  if (WrappingButton(WithKey("Save", std::string(KeyName(kVkControl)) + "+" + KeyName(kSaveKey)))) c.Save();
  if (!c.Notices().empty())
    ImGui::TextColored(ImVec4(1.0f, 0.85f, 0.4f, 1.0f), "%s", c.Notices().back().c_str());
}

// next is the first mark at or after the playhead, found by a linear scan that relies on Marks
// being in position order. The list shows up to seven marks before it and seven from it: with next
// 3 and 20 marks, it shows indices 0 to 9. Passed marks get a blank, coming ones a '>'.
void MarkList(AuthorConsoleView& view) {
  AuthorConsole& c = *view.console;
  const SoundSys& sound = c.Loop().engine->soundSys;
  const std::vector<ScriptMark>& marks = c.Marks();
  const int count = static_cast<int>(marks.size());
  int next = 0;
  while (next < count && marks[next].position < c.Position()) ++next;
  // The child takes 55% of the width; Selection fills the rest on the same line.
  ImGui::BeginChild("marks", ImVec2(ImGui::GetContentRegionAvail().x * 0.55f, 0), true);
  for (int i = std::max(0, next - kMarksAround); i < std::min(count, next + kMarksAround); ++i) {
    char time[32], line[96];
    FormatTime(time, sizeof time, sound.BytesToSeconds(marks[i].position));
    std::snprintf(line, sizeof line, "%s %s%3d %s", time, i < next ? " " : ">", marks[i].action,
                  ActionName(marks[i].action));
    ImGui::PushStyleColor(ImGuiCol_Text, KindColour(KindOfAction(marks[i].action)));
    // Clicking a line selects its mark and copies the mark's action into the input field, so "Set
    // action" starts from the mark's current value.
    if (ImGui::Selectable(line, i == c.Selected())) {
      c.Select(i);
      view.actionInput = marks[i].action;
    }
    ImGui::PopStyleColor();
  }
  ImGui::EndChild();
}

// Edits of the selected mark (Set action uses the typed number, Move here the playhead's
// position), then a read-out of the engine's state that shows even with nothing selected.
void Selection(AuthorConsoleView& view) {
  AuthorConsole& c = *view.console;
  ImGui::BeginChild("selected", ImVec2(0, 0), true);
  if (c.Selected() >= 0) {
    const ScriptMark& mark = c.Marks()[c.Selected()];
    ImGui::TextWrapped("mark %d: action %d (%s), %u bytes", c.Selected(), mark.action, ActionName(mark.action),
                       mark.position);
    ImGui::SetNextItemWidth(90);
    ImGui::InputInt("##action", &view.actionInput);
    ImGui::SameLine();
    if (ImGui::Button("Set action")) c.SetSelectedAction(view.actionInput);
    if (ImGui::Button("Move here")) c.MoveSelected(c.Position());
    ImGui::SameLine();
    if (ImGui::Button(WithKey("Delete mark", KeyName(kDeleteKey)).c_str())) c.DeleteSelected();
    ImGui::Text("%s %s nudge 10 ms, %s/%s select", KeyName(kVkOpenBracket), KeyName(kVkCloseBracket), KeyName(kVkUp),
                KeyName(kVkDown));
  } else {
    ImGui::TextWrapped("right-click the waveform or a line to select a mark");
  }
  const DemoEngine& e = *c.Loop().engine;
  ImGui::Separator();
  ImGui::TextWrapped("scene %d  camera %d  second scene %s %d (camera %d)", e.currentScene, e.currentCamera,
                     e.secondSceneOn ? "on" : "off", e.secondScene, e.secondCamera);
  ImGui::Text("blur %s  pulse %s  update rate %d", e.motionBlurOn ? "on" : "off", e.pulseOn ? "on" : "off",
              e.updateRate);
  ImGui::TextUnformatted("overlays:");
  // Lists only the indices of the overlays and distortions that are on.
  for (int i = 0; i < kOverlaySwitches; ++i)
    if (e.flashOn[i]) {
      ImGui::SameLine();
      ImGui::Text("%d", i);
    }
  ImGui::TextUnformatted("distortions:");
  for (int i = 0; i < kDistortionSlots; ++i)
    if (e.distortionOn[i]) {
      ImGui::SameLine();
      ImGui::Text("%d", i);
    }
  ImGui::EndChild();
}
}  // namespace

// CountFrame runs before the open and overlay check, so FrameRate counts frames drawn while the
// console is closed too.
void DrawAuthorConsole(void* user) {
  AuthorConsoleView& view = *static_cast<AuthorConsoleView*>(user);
  view.console->CountFrame();
  if (!view.console->IsOpen() || !OverlayStarted()) return;
  OverlayBeginFrame();
  const ImGuiIO& io = ImGui::GetIO();
  // The window is full width and at most 330 pixels high, anchored to the bottom. A display 1080
  // high puts its top at y 750.
  const float height = std::min(io.DisplaySize.y, 330.0f);
  ImGui::SetNextWindowPos(ImVec2(0, io.DisplaySize.y - height));
  ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, height));
  ImGui::SetNextWindowBgAlpha(0.75f);
  const std::string title = std::string("Author's console (") + KeyName(kConsoleKey) + " closes)";
  ImGui::Begin(title.c_str(), nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
  Controls(view);
  Waveform(view);
  MarkList(view);
  ImGui::SameLine();
  Selection(view);
  ImGui::End();
  OverlayEndFrame();
}

void RunMainLoopWithConsole(MainLoop& loop, const ShowBuild& build) {
  constexpr int kWaveColumns = 2048;
  AuthorConsole console(loop, build);
  AuthorConsoleView view;
  view.console = &console;
  DemoEngine& engine = *loop.engine;
  // Peaks are computed only when the show uses music; otherwise the waveform stays empty and the
  // strip draws no peaks.
  if (engine.useMusic) view.waveform = ComputeWaveform(engine.musicFile, kMusicDataOffset, kWaveColumns);
  // Without an overlay, the show still runs and AfterTurn still handles the keys;
  // DrawAuthorConsole just draws nothing.
  if (!OverlayStart()) std::fprintf(stderr, "vesk: the author's console cannot be drawn over this window\n");
  loop.beforePresent = DrawAuthorConsole;
  loop.beforePresentUser = &view;
  BeginMainLoop(loop);
  while (RunLoopTurn(loop)) console.AfterTurn();
  // The hook is cleared before the console and view go out of scope at return.
  loop.beforePresent = nullptr;
  OverlayStop();
}
