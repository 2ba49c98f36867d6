// The overlay and the dialog windows draw Dear ImGui on both kinds of
// context: compatibility profile and OpenGL ES 2.0.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/VKL_DialogWindow.h"
#include "platform/VKL_Display.h"
#include "platform/VKL_Overlay.h"
#include "support/HeadlessGL.h"

namespace {
// The size of every test surface here; the probe window fits inside it.
constexpr int kWidth = 96;
constexpr int kHeight = 64;
// The probe window's background colour as read back in RGBA bytes.
const std::vector<uint8_t> kRed = {255, 0, 0, 255};

// A red, undecorated ImGui window over (16, 8)-(64, 40), y counted down.
void DrawProbeWindow() {
  ImGui::SetNextWindowPos(ImVec2(16, 8));
  ImGui::SetNextWindowSize(ImVec2(48, 32));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(1, 0, 0, 1));
  // NoDecoration drops the title bar and border, so the whole rectangle is filled with the pushed
  // background colour.
  ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration);
  ImGui::TextUnformatted("vesk");
  ImGui::End();
  // Pops the colour pushed above so that later windows keep the default background.
  ImGui::PopStyleColor();
}

// GL pixels, y counted up: inside the probe window (clear of its text) and
// outside it.
std::vector<uint8_t> PixelInsideProbe() {
  std::vector<uint8_t> pixel(4, 0);
  // ImGui row 32 becomes GL row kHeight - 1 - 32 = 31 counted from the bottom; x 56 is 40 pixels
  // into the window.
  glReadPixels(56, kHeight - 1 - 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

std::vector<uint8_t> PixelOutsideProbe() {
  std::vector<uint8_t> pixel(4, 0);
  // GL (4, 4) is ImGui row 59, left of x 16 and below row 40, so it shows what lay under the
  // window.
  glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

bool CurrentContextIsES() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // rfind at position 0 is a prefix test: an ES context's version string starts with "OpenGL ES".
  return version && std::string(version).rfind("OpenGL ES", 0) == 0;
}

// The parameter: windows and contexts are OpenGL ES 2.0 ones.
class ContextKind : public testing::TestWithParam<bool> {
 protected:
  // Each test's contexts follow the parameter, and TearDown turns ES contexts off again so later
  // tests get compatibility ones.
  void SetUp() override { DisplayUseES2Contexts(GetParam()); }
  void TearDown() override { DisplayUseES2Contexts(false); }
};

class OverlayDrawing : public ContextKind {
 protected:
  // Stops the overlay while its context still exists, then drops the context, then resets the
  // context kind.
  void TearDown() override {
    OverlayStop();
    gl.reset();
    ContextKind::TearDown();
  }
  std::unique_ptr<HeadlessGL> gl;
};

TEST_P(OverlayDrawing, DrawsItsWindowOverTheFrameWithoutAGLError) {
  // The renderer kind matches the parameter, so the context is created as ES 2.0 or compatibility
  // as asked.
  gl = std::make_unique<HeadlessGL>(kWidth, kHeight, GetParam() ? RendererKind::kGLES2 : RendererKind::kGL1);
  ASSERT_TRUE(gl->ok());
  // Proves the parameter took effect; without this check both instances could test the same kind
  // of context.
  ASSERT_EQ(CurrentContextIsES(), GetParam()) << glGetString(GL_VERSION);
  // A blue frame underneath, which the pixel outside the probe must still show after the overlay
  // draws.
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(OverlayStart());
  for (int frame = 0; frame < 2; ++frame) {  // the second frame reuses what the first made
    OverlayBeginFrame();
    DrawProbeWindow();
    OverlayEndFrame();
    // glGetError after each frame catches any call the overlay made that this kind of context
    // rejects.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
    EXPECT_EQ(PixelInsideProbe(), kRed) << "frame " << frame;
    EXPECT_EQ(PixelOutsideProbe(), (std::vector<uint8_t>{0, 0, 255, 255})) << "frame " << frame;
  }
}

// What the dialog showed in its first frame, read during its second.
struct DialogProbe {
  // Counts calls of the draw callback; the test expects exactly two.
  int frames = 0;
  bool es = false;
  std::vector<uint8_t> inside;
  std::vector<uint8_t> outside;
  GLenum error = GL_NO_ERROR;
};

// The first call draws the probe and returns true to get another frame; the second reads back what
// the first presented and returns false, after which RunDialogWindow must report Finished.
bool DrawDialogProbe(void* user) {
  DialogProbe& probe = *static_cast<DialogProbe*>(user);
  if (++probe.frames == 1) {
    // Recorded inside the callback, while the dialog's frame is being drawn, rather than from the
    // test body.
    probe.es = CurrentContextIsES();
    DrawProbeWindow();
    return true;
  }
  // The offscreen driver draws into a buffer that presenting leaves as it is.
  probe.inside = PixelInsideProbe();
  probe.outside = PixelOutsideProbe();
  // Any error left by the first frame's drawing and presenting is still pending here.
  probe.error = glGetError();
  return false;
}

class DialogWindowDrawing : public ContextKind {};

TEST_P(DialogWindowDrawing, DrawsItsWindowsOnItsBackgroundWithoutAGLError) {
  // The video subsystem is started first, and DisplayIsHeadless is asked only after that.
  ASSERT_TRUE(DisplayVideoInit());
  if (!DisplayIsHeadless()) GTEST_SKIP() << "reads a presented frame back: needs SDL's offscreen driver";
  DialogProbe probe;
  EXPECT_EQ(RunDialogWindow("probe", kWidth, kHeight, DrawDialogProbe, &probe), DialogEnd::Finished);
  // Shuts the video subsystem down again once the dialog has ended.
  DisplayVideoQuit();
  EXPECT_EQ(probe.frames, 2);
  EXPECT_EQ(probe.es, GetParam());
  EXPECT_EQ(probe.error, static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(probe.inside, kRed);
  EXPECT_EQ(probe.outside, (std::vector<uint8_t>{240, 240, 240, 255}));  // the dialog's background
}

#ifdef _WIN32
const bool kES2Contexts[] = {false};  // Windows builds draw ImGui on compatibility contexts only
#else
// Elsewhere each suite runs once for each kind of context.
const bool kES2Contexts[] = {false, true};
#endif

// Names the instances so results read Contexts/OverlayDrawing/ES2 rather than a parameter index.
std::string ContextName(const testing::TestParamInfo<bool>& info) { return info.param ? "ES2" : "Compatibility"; }

INSTANTIATE_TEST_SUITE_P(Contexts, OverlayDrawing, testing::ValuesIn(kES2Contexts), ContextName);
INSTANTIATE_TEST_SUITE_P(Contexts, DialogWindowDrawing, testing::ValuesIn(kES2Contexts), ContextName);

#ifndef _WIN32
// On ES 2.0 ImGui's renderer points attribute arrays at its own buffers; the
// show's arrays, client arrays among them, and its bindings must come back.
class OverlayOnES2 : public testing::Test {
 protected:
  // One attribute array's whole state; the defaulted == compares all seven fields, the client
  // pointer included.
  struct Array {
    GLint enabled, buffer, size, type, normalized, stride;
    void* pointer;
    bool operator==(const Array&) const = default;
  };

  // Always an ES 2.0 context, whatever the other suites were given.
  void SetUp() override {
    gl = std::make_unique<HeadlessGL>(kWidth, kHeight, RendererKind::kGLES2);
  }
  // The same order as OverlayDrawing: the overlay stops before the context goes, then ES contexts
  // are turned off.
  void TearDown() override {
    OverlayStop();
    gl.reset();
    DisplayUseES2Contexts(false);
  }

  // Reads the state of attribute arrays 0 to count - 1; count 5 covers the four set up below plus
  // one left untouched.
  static std::vector<Array> FirstArrays(GLuint count) {
    std::vector<Array> arrays(count);
    for (GLuint i = 0; i < count; ++i) {
      Array& a = arrays[i];
      glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.enabled);
      glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &a.buffer);
      glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
      glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.type);
      glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &a.normalized);
      glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
      glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &a.pointer);
    }
    return arrays;
  }

  // Reads a binding query's integer result as a buffer name.
  static GLuint Binding(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return static_cast<GLuint>(value);
  }

  std::unique_ptr<HeadlessGL> gl;
};

TEST_F(OverlayOnES2, GivesBackTheVertexArraysAndBufferBindingsOfTheShow) {
  ASSERT_TRUE(gl->ok());
  ASSERT_TRUE(CurrentContextIsES());
  GLuint buffers[3];
  glGenBuffers(3, buffers);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, 256, nullptr, GL_STATIC_DRAW);
  for (GLuint i = 0; i < 3; ++i) {
    // Attributes 0-2 read buffers[0] at offsets 0, 4 and 8 with stride 8, values distinct enough
    // that a swap between arrays shows.
    glVertexAttribPointer(i, 3, GL_SHORT, GL_TRUE, 8, reinterpret_cast<void*>(uintptr_t{4} * i));
    glEnableVertexAttribArray(i);
  }
  static const float kClientArray[8] = {};
  // With no array buffer bound, attribute 3 becomes a client array whose pointer is a real
  // address.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, kClientArray);
  glEnableVertexAttribArray(3);
  // Binds buffers other than the one the attributes read, so the bindings are checked apart from
  // the arrays' own buffer fields.
  glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
  const std::vector<Array> before = FirstArrays(5);

  ASSERT_TRUE(OverlayStart());
  OverlayBeginFrame();
  DrawProbeWindow();
  OverlayEndFrame();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(PixelInsideProbe(), kRed);
  const std::vector<Array> after = FirstArrays(5);
  // Every field of attributes 0-4 must match, attribute 4, never enabled, included.
  for (size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(after[i] == before[i]) << "attribute array " << i;
  EXPECT_EQ(Binding(GL_ARRAY_BUFFER_BINDING), buffers[1]);
  EXPECT_EQ(Binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), buffers[2]);
  glDeleteBuffers(3, buffers);
}
#endif
}  // namespace
