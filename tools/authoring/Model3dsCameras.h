#pragma once
// The camera data of a 3DS file that the asset importer does not hand on:
// each camera's target, bank angle and lens, and the keyframer's target
// tracks. Points are in the file's own (Z-up) axes; times in 3DS frames.
#include <map>
#include <string>
#include <vector>

#include <assimp/types.h>

struct Camera3ds {
  aiVector3D position, target;
  float bankDegrees = 0.0f;
  float lensMm = 0.0f;  // horizontal field of view 2400 / lens degrees
  std::vector<std::pair<double, aiVector3D>> targetKeys;  // frame, target
};

// By camera name; empty when the file is not a readable 3DS file.
std::map<std::string, Camera3ds> Read3dsCameras(const std::string& path);

// The target at a 3DS frame: the keys interpolated linearly, else the
// camera's own target.
aiVector3D TargetAt(const Camera3ds& camera, double frame);
