#include <algorithm>

#include "scene3d/VKL_SceneObject.h"

namespace {
bool HasTrack(uint32_t animated, const FrameKey* keys, uint32_t keyCount) {
  return animated && keys && keyCount > 0;
}

// Past its end a track starts over: frame modulo the track's length.
int32_t Wrapped(int32_t frame, uint32_t keyCount) {
  const int32_t count = static_cast<int32_t>(keyCount);
  return frame < count ? frame : frame % count;
}

// The own clock advances one frame per update: looping, it wraps past its
// end to its start (and below its start to its end); otherwise it stops at
// its end.
int32_t AdvanceOwnClock(SceneObject& o) {
  o.ownClockFrame += 1;
  if (o.ownClockLoops) {
    if (o.ownClockFrame > o.ownClockEnd) o.ownClockFrame = o.ownClockStart;
    if (o.ownClockFrame < o.ownClockStart) o.ownClockFrame = o.ownClockEnd;
  } else {
    o.ownClockFrame = std::min(o.ownClockFrame, o.ownClockEnd);
    o.ownClockFrame = std::max(o.ownClockFrame, o.ownClockStart);
  }
  return o.ownClockFrame;
}
}  // namespace

void SceneObject::ObjectUpdate(int32_t frame, int32_t sceneFrameCount) {
  if (deformProgramOn) DeformProgramStep();
  if (harmProgramOn) HarmProgramStep();
  if (ownClockEnabled) frame = AdvanceOwnClock(*this);
  // An own clock set before frame 0 shows frame 0.
  frame = std::max(frame, 0);

  // A wrapped position track moves the frame for every later track too.
  if (HasTrack(posAnimated, keys, posKeyCount)) {
    frame = Wrapped(frame, posKeyCount);
    std::copy(keys[frame].position, keys[frame].position + 3, position);
  }
  // Rotation keys are increments: the angle accumulates, and starts again
  // from the first key's angle whenever the track wraps.
  if (HasTrack(rotAnimated, keys, rotKeyCount)) {
    if (frame >= static_cast<int32_t>(rotKeyCount)) {
      rotation = firstRotation;
      frame = Wrapped(frame, rotKeyCount);
    }
    const AxisAngle& key = keys[frame].rotation;
    rotation.x = key.x;
    rotation.y = key.y;
    rotation.z = key.z;
    rotation.angle += key.angle;
  }
  // Scale and morph tracks past their end start over as well, without
  // moving the frame of the later tracks.
  if (HasTrack(scaleAnimated, keys, scaleKeyCount)) {
    const float* s = keys[Wrapped(frame, scaleKeyCount)].scale;
    std::copy(s, s + 3, scale);
  }
  if (morphAnimated && keys && sceneFrameCount >= 0) {
    const MorphVertex* block = keys[Wrapped(frame, static_cast<uint32_t>(sceneFrameCount) + 1)].morph;
    if (block) {
      for (uint32_t i = 0; i < vertexCount; ++i) {
        vertices[i].position[0] = block[i].x;
        vertices[i].position[1] = block[i].y;
        vertices[i].position[2] = block[i].z;
      }
      ShapeChanged();
    }
  }
  MorphStep();
}
