#pragma once
// The multitexture and register-combiner entry points, fetched at run time
// by SceneObject::SetupGLExtensions. One set for the whole program; every
// fetch overwrites it.
#include "platform/VKL_GL.h"

struct GLExtensionEntryPoints {
  PFNGLMULTITEXCOORD2FARBPROC MultiTexCoord2fARB = nullptr;
  PFNGLACTIVETEXTUREARBPROC ActiveTextureARB = nullptr;
  PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTextureARB = nullptr;  // texture-coordinate arrays per unit
  PFNGLCOMBINERPARAMETERINVPROC CombinerParameteriNV = nullptr;
  PFNGLCOMBINERINPUTNVPROC CombinerInputNV = nullptr;
  PFNGLCOMBINEROUTPUTNVPROC CombinerOutputNV = nullptr;
  PFNGLFINALCOMBINERINPUTNVPROC FinalCombinerInputNV = nullptr;
  // Whether the driver lists the extensions. A loader may hand out stubs
  // for any name, so an entry point is called only when its extension is
  // listed as well.
  bool multitextureListed = false;
  bool registerCombinersListed = false;
};

extern GLExtensionEntryPoints glExtensions;

// Where the set-up gets the extension string and the entry points: the
// current GL context and the platform's loader unless replaced (tests and
// tools without a context install their own).
struct GLExtensionLoader {
  const char* (*extensionString)();
  void* (*procAddress)(const char* name);
};
void SetGLExtensionLoader(const GLExtensionLoader* loader);  // null: the default

// True when the combiner entry points may be called (bump set-up).
bool RegisterCombinersUsable();
