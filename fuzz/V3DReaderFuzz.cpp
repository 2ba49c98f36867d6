// libFuzzer target: loads arbitrary bytes as a V3D scene. Every input must
// either load or be refused with a notice, without touching memory outside
// the file's data or the scene's arrays.
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "scene3d/VKL_Extensions.h"
#include "scene3d/VKL_Scene3D.h"

namespace {
const char* Extensions() { return "GL_ARB_multitexture GL_NV_register_combiners"; }
void* EntryPoint(const char*) { return reinterpret_cast<void*>(&EntryPoint); }
const GLExtensionLoader kLoader = {Extensions, EntryPoint};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = InputFile(data, size, ".v3d");
  if (!path) return 0;
  SetGLExtensionLoader(&kLoader);
  Scene3D scene;
  scene.SceneLoad(path);
  // Walk what was loaded the way the renderer will: every index must hold.
  for (uint32_t i = 0; i < scene.objectCount; ++i) {
    const SceneObject& o = scene.objects[i];
    const SceneMaterial& m = scene.materials[o.materialIndex];
    for (uint32_t k = 0; k < o.faceCount; ++k) {
      const MeshFace& face = o.faces[k];
      volatile float sink = o.vertices[face.vertex[0]].position[0] + o.vertices[face.vertex[1]].position[1] +
                            o.vertices[face.vertex[2]].position[2] + o.texU[o.faceTex0[k]] + o.texV[o.faceTex1[k]] +
                            o.texW[o.faceTex2[k]];
      (void)sink;
      // Drawing binds the sub-material id's low byte.
      volatile uint32_t slot = m.slots[m.multi ? face.subMaterial & 0xFFu : 0].texture;
      (void)slot;
    }
  }
  return 0;
}
