#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/VKL_Display.h"
#include "platform/VKL_Notify.h"

#include "scene3d/VKL_Extensions.h"
#include "scene3d/VKL_SceneObject.h"
#include "support/HeadlessGL.h"

namespace {
// The fake driver of the current case: its extension string and the entry
// points its loader returns (every name, or only those not listed as missing).
const char* driverExtensions = nullptr;
const char* missingEntryPoints = "";

const char* FakeExtensions() { return driverExtensions; }
void* FakeProcAddress(const char* name) {
  if (std::strstr(missingEntryPoints, name)) return nullptr;
  return reinterpret_cast<void*>(&FakeProcAddress);
}
const GLExtensionLoader kFakeLoader = {FakeExtensions, FakeProcAddress};

const std::string kCombinerMessages =
    "Vkl error graver!: glCombinerParameteriNV\t error\n"
    "Vkl error graver!: glCombinerInputNV Error\n"
    "Vkl error graver!: glCombinerOutputNV!error!\n"
    "Vkl error graver!: glFinalCombinerInputNV\t error\n";
const char kNvNames[] = "glCombinerParameteriNV glCombinerInputNV glCombinerOutputNV glFinalCombinerInputNV";

struct Outcome {
  std::string messages;
  bool multitextureReady;
  bool combinersUsable;
};

// Probes with the fake driver and puts the real entry points back, so later
// tests in the same process never call the fake ones.

Outcome Probe(const char* extensions, const char* missing) {
  driverExtensions = extensions;
  missingEntryPoints = missing;
  const GLExtensionEntryPoints real = glExtensions;
  SetGLExtensionLoader(&kFakeLoader);
  SceneObject object;
  testing::internal::CaptureStderr();
  object.SetupGLExtensions();
  Outcome outcome{testing::internal::GetCapturedStderr(), object.multitextureReady, RegisterCombinersUsable()};
  SetGLExtensionLoader(nullptr);
  glExtensions = real;
  return outcome;
}
}  // namespace

TEST(Extensions, MessagesAndReadinessPerDriver) {
  const struct Case {
    const char* label;
    const char* extensions;
    const char* missing;
    std::string messages;
    bool ready;
    int combinersUsable;  // -1: not probed, the pointers stay as they were
  } cases[] = {
      {"everything", "GL_ARB_multitexture GL_NV_register_combiners", "", "", true, true},
      {"no combiners", "GL_EXT_foo GL_ARB_multitexture", kNvNames, kCombinerMessages, true, false},
      // A loader that hands out stubs for any name (Mesa): found, but the
      // unlisted combiners are never called.
      {"stubs for unlisted combiners", "GL_ARB_multitexture", "", "", true, false},
      {"combiners under their usual name only", "GL_NV_register_combiners", "",
       "Vkl error graver!: PAllaso! que no hay soporte de Multitextura!\n", false, -1},
      {"capitalised combiner text", "NV_REGISTER_COMBINERS", kNvNames, kCombinerMessages, true, false},
      {"no multitexture entry point", "GL_ARB_multitexture", "glActiveTextureARB",
       "Vkl error graver!: glActiveTextureARB error! \n"
       "Vkl error graver!: Ha fallado la incializacion de algun ARB\n",
       false, false},
      {"nothing found", "GL_ARB_multitexture", "glMultiTexCoord2fARB glActiveTextureARB glCombinerParameteriNV "
       "glCombinerInputNV glCombinerOutputNV glFinalCombinerInputNV",
       "Vkl error graver!: glMultiTexCoord2fARB Error!\n"
       "Vkl error graver!: glActiveTextureARB error! \n" + kCombinerMessages +
           "Vkl error graver!: Ha fallado la incializacion de algun ARB\n",
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome o = Probe(c.extensions, c.missing);
    EXPECT_EQ(o.messages, c.messages);
    EXPECT_EQ(o.multitextureReady, c.ready);
    if (c.combinersUsable >= 0) {
      EXPECT_EQ(o.combinersUsable, c.combinersUsable == 1);
    }
  }
}

TEST(ExtensionsDeathTest, AMissingExtensionStringEndsTheProgramWithStatusMinusTwo) {
  driverExtensions = nullptr;
  SetGLExtensionLoader(&kFakeLoader);
  SceneObject object;
  // exit(-2): Windows keeps the whole status, POSIX its low byte.
#ifdef _WIN32
  constexpr int kStatus = -2;
#else
  constexpr int kStatus = 254;
#endif
  EXPECT_EXIT(object.SetupGLExtensions(), testing::ExitedWithCode(kStatus),
              "V3D Loading ERROR: vKL engine: Fatal Error, glGetstring\\(GL_EXTENSIONS\\) failed, could not "
              "determine GL extensions");
  SetGLExtensionLoader(nullptr);
}

// The platform's own loader on the test context (Mesa): multitexturing is
// listed; register combiners are not, so they stay unusable, whether the
// loader hands out an entry point for any name (Mesa's own) or none for
// them (Windows' opengl32, which then says so).
TEST(Extensions, TheHeadlessDriverHasMultitextureButNoCombiners) {
  HeadlessGL gl;
  ASSERT_TRUE(gl.ok());
  SetGLExtensionLoader(nullptr);
  SceneObject object;
  testing::internal::CaptureStderr();
  object.SetupGLExtensions();
  const bool stubs = DisplayGetProcAddress("glCombinerInputNV") != nullptr;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), stubs ? "" : kCombinerMessages);
  EXPECT_TRUE(object.multitextureReady);
  EXPECT_TRUE(glExtensions.multitextureListed);
  EXPECT_FALSE(RegisterCombinersUsable());
}

// Every object repeats the driver's complaints: all reach stderr, but each
// text reaches a box (here the redirect) once, not once per object.
TEST(Extensions, RepeatedComplaintsAreShownOncePerText) {
  std::vector<std::string> shown;
  NotifySetRedirect([](const char*, const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(text); },
                    &shown);
  const Outcome first = Probe("GL_ARB_multitexture", kNvNames);
  const Outcome second = Probe("GL_ARB_multitexture", kNvNames);
  NotifySetRedirect(nullptr, nullptr);
  EXPECT_EQ(first.messages, kCombinerMessages);
  EXPECT_EQ(second.messages, kCombinerMessages);
  EXPECT_EQ(shown, (std::vector<std::string>{"glCombinerParameteriNV\t error", "glCombinerInputNV Error",
                                            "glCombinerOutputNV!error!", "glFinalCombinerInputNV\t error"}));
}
