#include <cmath>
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

namespace {
constexpr float kArrivalDistance = 2.1f;
constexpr float kArrivalTolerance = 0.01f;

// Distance used by the morph's arrival test: the sum of the axis distances.
float MorphDistance(const float cur[3], const float goal[3]) {
  return std::fabs(cur[2] - goal[2]) + std::fabs(cur[1] - goal[1]) + std::fabs(cur[0] - goal[0]) - kArrivalTolerance;
}

// One whole step per axis toward goal.
void StepToward(float cur[3], const float goal[3], const MorphVertex& s) {
  cur[0] += goal[0] > cur[0] ? s.x : -s.x;
  cur[1] += cur[1] < goal[1] ? s.y : -s.y;
  cur[2] += cur[2] < goal[2] ? s.z : -s.z;
}
}  // namespace

// Toward the target a vertex stops for good once it is within the arrival
// distance; back toward the base shape it only waits there, still marked
// moving.
void SceneObject::MorphStep() {
  if (!morphPrepared || !morphActive) return;
  // A later SetupMorph toward an object of another size keeps the old steps
  // but cannot morph toward that object.
  if (morphTowardTarget && (!morphTarget || morphTarget->vertexCount != vertexCount)) return;
  ShapeChanged();
  for (uint32_t i = 0; i < vertexCount; ++i) {
    if (!morphMoving[i]) continue;
    float* cur = vertices[i].position;
    const float* goal = morphTowardTarget ? morphTarget->vertices[i].position : baseVertices[i].position;
    if (MorphDistance(cur, goal) > kArrivalDistance)
      StepToward(cur, goal, morphSteps[i]);
    else
      morphMoving[i] = !morphTowardTarget;
  }
}

void SceneObject::RestoreMorph() {
  for (uint32_t i = 0; i < vertexCount; ++i)
    for (int j = 0; j < 3; ++j) vertices[i].position[j] = baseVertices[i].position[j];
  ShapeChanged();
}
