#pragma once
// Pieces of the model import shared by its files: the axes, the sampled
// node transforms and the name fitting.
#include <assimp/scene.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/authoring/V3DWriter.h"

namespace modelimport {

// A point in the engine's held (Y-up) axes as the file stores it: (X, -Z, Y).
V3DPoint FilePoint(const aiVector3D& held);

// Scene-wide facts the parts need.
struct Context {
  const aiScene* scene = nullptr;
  std::string path;          // the model file
  std::string folder;        // its folder, for external textures
  bool is3ds = false;        // a 3DS file, whose cameras need a second look
  aiMatrix4x4 toHeld;        // model axes and units to held axes and scene units
  int lastPose = 0;          // N: poses 0..N are sampled; 0 = nothing moves
  int frameCount = 3;        // N + 3: the scene plays frames 1..N + 1, frame N + 1 shows pose 0
  double ticksPerFrame = 0;  // animation ticks per sample
  aiVector3D centre;         // bounds of the meshes at pose 0, held axes
  float radius = 1.0f;
  aiVector3D facing;         // the side an open surface (a sheet, a wall) faces; zero for closed models
  std::vector<std::string>* warnings = nullptr;
  std::vector<std::string>* filesRead = nullptr;  // texture files are added
  // Global transform (to held axes) of every node at every pose.
  std::map<const aiNode*, std::vector<aiMatrix4x4>> poses;

  // The pose shown at scene frame f.
  int PoseOf(int frame) const { return frame <= lastPose ? frame : 0; }
  const aiMatrix4x4& Global(const aiNode* node, int frame) const { return poses.at(node)[PoseOf(frame)]; }
  bool Moves(const aiNode* node) const;
  void Warn(const std::string& line) const {
    if (std::find(warnings->begin(), warnings->end(), line) == warnings->end()) warnings->push_back(line);
  }
};

// Names fitted to a capacity, printable, unique within one kind, and free
// of the text "Camera" unless they are camera names (the loader finds the
// cameras by the first "Camera" in the file).
class NameFitter {
 public:
  NameFitter(size_t capacity, bool camera) : capacity_(capacity), camera_(camera) {}
  std::string Fit(const std::string& wanted, const std::string& fallback);

 private:
  size_t capacity_;
  bool camera_;
  std::set<std::string> used_;
};

// Materials and their textures (ModelImportMaterials.cpp).
class MaterialTable {
 public:
  MaterialTable(const Context& context, V3DScene& scene) : context_(context), scene_(scene) {}
  // The V3D material for one model material, or for several as the
  // sub-materials of a multi-material.
  uint16_t Single(unsigned int material);
  uint16_t Multi(const std::vector<unsigned int>& materials);
  bool Textured(unsigned int material);
  size_t Textures() const { return pictures_; }

 private:
  bool FitsBudget(size_t textures, const std::string& what);
  const Context& context_;
  V3DScene& scene_;
  std::map<std::vector<unsigned int>, uint16_t> made_;
  std::map<unsigned int, int> textured_;  // -1 unknown, 0 no, 1 yes
  size_t slots_ = 0;                      // texture slots used, at most 64
  size_t pictures_ = 0;                   // of them holding a model's picture
  NameFitter textureNames_{27, false};
};

// Cameras and lights (ModelImportViews.cpp).
void AddCameras(const Context& context, V3DScene& scene);
void AddLights(const Context& context, V3DScene& scene);

}  // namespace modelimport
