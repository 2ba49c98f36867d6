#include <cstdlib>

#include "scene3d/VKL_SceneObject.h"

void SceneObject::SetupMorph(int32_t /*referenceVertex*/, int32_t steps, SceneObject* target) {
  if (!target) return;
  morphTarget = target;
  // Zero steps would divide by zero; such a morph is left unprepared.
  if (target->vertexCount != vertexCount || steps == 0) return;
  morphPrepared = true;
  delete[] morphSteps;
  delete[] morphMoving;
  morphSteps = new MorphVertex[vertexCount];
  morphMoving = new bool[vertexCount];
  morphTowardTarget = true;
  for (uint32_t i = 0; i < vertexCount; ++i) {
    morphMoving[i] = true;
    float step[3];
    for (int j = 0; j < 3; ++j) {
      const int distance = static_cast<int>(target->vertices[i].position[j] - vertices[i].position[j]);
      step[j] = static_cast<float>(std::abs(distance) / steps);
    }
    morphSteps[i] = MorphVertex{step[0], step[1], step[2]};
  }
}
