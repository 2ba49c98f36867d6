/*
 * Detects multitexture and register-combiner support from the extension string and fetches their
 * entry points into the shared glExtensions. A replaceable loader supplies both the string and the
 * addresses, and by default it asks the graphics back end. SetupGLExtensions must run before
 * RegisterCombinersUsable gives a meaningful answer, because that check reads the flags and
 * pointers the set-up fills.
 */
#include "scene3d/VKL_Extensions.h"
#include "render/VKL_Renderer.h"

#include <cstdlib>
#include <cstring>

#include "platform/VKL_Display.h"
#include "platform/VKL_Notify.h"
#include "scene3d/VKL_SceneObject.h"

GLExtensionEntryPoints glExtensions;

namespace {
const char* ContextExtensions() { return reinterpret_cast<const char*>(gfx.GetString(GL_EXTENSIONS)); }

void* BackEndProcAddress(const char* name) { return gfx.ProcAddress(name); }
const GLExtensionLoader kPlatformLoader = {ContextExtensions, BackEndProcAddress};
// Every lookup goes through this pointer, so a loader installed by SetGLExtensionLoader takes
// effect on the next set-up.
const GLExtensionLoader* loader = &kPlatformLoader;

const char kCaption[] = "Vkl error graver!";

void Tell(const char* text) { NotifyRepeated(kCaption, text, NotifyKind::Information); }

// Whether the space-separated list holds exactly this name.
bool Listed(const char* list, const char* name) {
  const size_t length = std::strlen(name);
  // strstr also finds substrings, so each hit is checked for a space or a string edge on both
  // sides. For example, a hit inside "GL_ARB_multitexture_x" fails the end check, and the search
  // resumes one character further on.
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[length] == '\0' || p[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

template <typename EntryPoint>
void Fetch(EntryPoint& slot, const char* name, const char* missingText) {
  slot = reinterpret_cast<EntryPoint>(loader->procAddress(name));
  if (!slot) Tell(missingText);
}
}  // namespace

void SetGLExtensionLoader(const GLExtensionLoader* replacement) {
  loader = replacement ? replacement : &kPlatformLoader;
}

bool RegisterCombinersUsable() {
  const GLExtensionEntryPoints& e = glExtensions;
  return e.registerCombinersListed && e.CombinerParameteriNV && e.CombinerInputNV && e.CombinerOutputNV &&
         e.FinalCombinerInputNV;
}

void SceneObject::SetupGLExtensions() {
  const char* extensions = loader->extensionString();
  if (!extensions) {
    Notify("V3D Loading ERROR",
           "vKL engine: Fatal Error, glGetstring(GL_EXTENSIONS) failed, could not determine GL extensions",
           NotifyKind::Information);
    std::exit(-2);
  }
  glExtensions.multitextureListed = Listed(extensions, "GL_ARB_multitexture");
  glExtensions.registerCombinersListed = Listed(extensions, "GL_NV_register_combiners");

  multitextureReady = true;
  // This gate uses plain substring matches, not the Listed flags above. When it passes, every
  // entry point is fetched, and multitextureReady stays true unless one of the two ARB pointers
  // comes back null.
  if (!std::strstr(extensions, "GL_ARB_multitexture") && !std::strstr(extensions, "NV_REGISTER_COMBINERS")) {
    Tell("PAllaso! que no hay soporte de Multitextura!");
    multitextureReady = false;
    return;
  }
  Fetch(glExtensions.MultiTexCoord2fARB, "glMultiTexCoord2fARB", "glMultiTexCoord2fARB Error!");
  Fetch(glExtensions.ActiveTextureARB, "glActiveTextureARB", "glActiveTextureARB error! ");
  // This one is fetched without Fetch, so a null result raises no notice.
  glExtensions.ClientActiveTextureARB =
      reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(loader->procAddress("glClientActiveTextureARB"));
  Fetch(glExtensions.CombinerParameteriNV, "glCombinerParameteriNV", "glCombinerParameteriNV\t error");
  Fetch(glExtensions.CombinerInputNV, "glCombinerInputNV", "glCombinerInputNV Error");
  Fetch(glExtensions.CombinerOutputNV, "glCombinerOutputNV", "glCombinerOutputNV!error!");
  Fetch(glExtensions.FinalCombinerInputNV, "glFinalCombinerInputNV", "glFinalCombinerInputNV\t error");
  if (!glExtensions.ActiveTextureARB || !glExtensions.MultiTexCoord2fARB) {
    Tell("Ha fallado la incializacion de algun ARB");
    multitextureReady = false;
  }
}
