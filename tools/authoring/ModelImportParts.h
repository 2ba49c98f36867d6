#pragma once
// Pieces of the model import shared by its files: the file access, the
// node walk, the axes, the sampled node transforms and the name fitting.
#include <assimp/DefaultIOStream.h>
#include <assimp/DefaultIOSystem.h>
#include <assimp/scene.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/authoring/V3DWriter.h"

namespace modelimport {

// The largest file the import reads (a model, its material library, a buffer).
constexpr long long kMaxModelFileBytes = 1ll << 30;

// The importer's file access (ModelImportFiles.cpp): only regular files of
// at most kMaxModelFileBytes are opened, at once and never blocking; a
// folder, a device or a pipe is refused and the reason kept. Every file
// opened is noted in `files`.
class RegularFileSystem : public Assimp::DefaultIOSystem {
 public:
  explicit RegularFileSystem(std::vector<std::string>& files) : files_(files) {}
  // Whether anything is at the path, asked without opening it (opening a
  // pipe to ask would wait for a writer).
  bool Exists(const char* file) const override;
  Assimp::IOStream* Open(const char* file, const char* mode = "rb") override;
  // "PATH: is a folder, not a file", one line per file refused.
  const std::vector<std::string>& Refusals() const { return refusals_; }

 private:
  std::vector<std::string>& files_;
  std::vector<std::string> refusals_;
};

// Calls visit(node, depth) for root and every node below it, parents
// before children and children in order, without recursion, so a deep
// graph cannot exhaust the stack; the walk stops when visit returns false.
template <typename Visit>
void ForEachNode(const aiNode* root, Visit visit) {
  std::vector<std::pair<const aiNode*, unsigned>> pending{{root, 0}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (!visit(node, depth)) return;
    for (unsigned i = node->mNumChildren; i-- > 0;) pending.push_back({node->mChildren[i], depth + 1});
  }
}

// The first node (in walk order) of that name; null when there is none.
const aiNode* FindNode(const aiScene* scene, const aiString& name);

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
  double seconds = 0;        // the animation's length
  aiVector3D centre;         // bounds of the meshes at pose 0, held axes
  float radius = 1.0f;
  aiVector3D facing;         // the side an open surface (a sheet, a wall) faces; zero for closed models
  std::vector<std::string>* warnings = nullptr;
  std::vector<std::string>* filesRead = nullptr;  // texture files are added
  // Global transform (to held axes) of every node: one for a node that
  // keeps still, one per pose for a node that moves.
  std::map<const aiNode*, std::vector<aiMatrix4x4>> poses;

  // The pose shown at scene frame f.
  int PoseOf(int frame) const { return frame <= lastPose ? frame : 0; }
  const aiMatrix4x4& Global(const aiNode* node, int frame) const {
    const std::vector<aiMatrix4x4>& m = poses.at(node);
    return m.size() == 1 ? m[0] : m[PoseOf(frame)];
  }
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
