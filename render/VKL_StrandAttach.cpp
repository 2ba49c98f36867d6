#include "scene3d/VKL_Scene3D.h"

namespace {
constexpr int32_t kAttachedStrands = 54;
constexpr int32_t kAttachedPoints = 126;
}  // namespace

// The vertex position is used as stored (object space), without the
// object's transform. A vertex index the object does not have, or a slot
// outside 0-7, starts nothing.
int Scene3D::AttachStrands(const char* objectName, int32_t vertexIndex, int32_t slot, bool anchored) {
  if (!objectName || slot < 0 || slot >= kStrandSlots || vertexIndex < 0) return 0;
  int started = 0;
  for (uint32_t i = 0; i < objectCount; ++i) {
    const SceneObject& object = objects[i];
    if (!object.HasName(objectName) || !object.baseVertices) continue;
    if (static_cast<uint32_t>(vertexIndex) >= object.vertexCount) continue;
    StrandSystem& strand = strands[slot];
    strand.StartStrands(kAttachedStrands, kAttachedPoints, object.baseVertices[vertexIndex].position);
    strand.anchored = anchored;
    ++started;
  }
  return started;
}
