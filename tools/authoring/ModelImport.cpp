#include "tools/authoring/ModelImport.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/postprocess.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "tools/authoring/ModelImportParts.h"

namespace modelimport {

V3DPoint FilePoint(const aiVector3D& held) { return {held.x, -held.z, held.y}; }

bool Context::Moves(const aiNode* node) const {
  const std::vector<aiMatrix4x4>& m = poses.at(node);
  for (int f = 1; f <= lastPose; ++f)
    if (!m[f].Equal(m[0], 1e-5f)) return true;
  return false;
}

std::string NameFitter::Fit(const std::string& wanted, const std::string& fallback) {
  std::string name;
  for (unsigned char c : wanted) name += (c < 0x21 || c > 0x7E) ? '_' : static_cast<char>(c);
  if (!camera_)
    for (size_t at; (at = name.find("Camera")) != std::string::npos;) name.replace(at, 6, "Cam");
  if (name.empty()) name = fallback;
  name.resize(std::min(name.size(), capacity_));
  const std::string base = name;
  for (int n = 2; used_.count(name); ++n) {
    const std::string suffix = "_" + std::to_string(n);
    name = base.substr(0, std::min(base.size(), capacity_ - suffix.size())) + suffix;
  }
  used_.insert(name);
  return name;
}

}  // namespace modelimport

namespace {

using namespace modelimport;

constexpr float kFittedRadius = 100.0f;          // scene units a fitted model spans from its centre
constexpr size_t kMaxMorphPoints = 4u << 20;      // points per morph track (48 MB)
constexpr unsigned kVertexLimit = 65535;

// --- reading ---------------------------------------------------------------

// Collects what the importer logs while it reads a file.
class ImporterLog {
 public:
  ImporterLog() {
    Assimp::DefaultLogger::create("", Assimp::Logger::NORMAL, 0);
    Assimp::DefaultLogger::get()->attachStream(new Stream(lines_), Assimp::Logger::Warn | Assimp::Logger::Err);
  }
  ~ImporterLog() { Assimp::DefaultLogger::kill(); }
  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  struct Stream : Assimp::LogStream {
    explicit Stream(std::vector<std::string>& lines) : lines(lines) {}
    void write(const char* message) override { lines.emplace_back(message); }
    std::vector<std::string>& lines;
  };
  std::vector<std::string> lines_;
};

// The importer's file access, noting every file it opens (the model, and
// the material lists and buffers it names).
class NotingFileSystem : public Assimp::DefaultIOSystem {
 public:
  explicit NotingFileSystem(std::vector<std::string>& files) : files_(files) {}
  Assimp::IOStream* Open(const char* file, const char* mode) override {
    Assimp::IOStream* stream = DefaultIOSystem::Open(file, mode);
    if (stream && std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
    return stream;
  }

 private:
  std::vector<std::string>& files_;
};

// "Warn,  T0: text\n" as "text".
std::string MessageText(const std::string& line) {
  const size_t colon = line.find(": ");
  std::string text = colon == std::string::npos ? line : line.substr(colon + 2);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Whether the reader's message says it threw away part of the file's
// geometry (indices out of range, vertex counts that do not fit the
// primitive, empty faces): the file is damaged, and a scene made of the
// rest would not be the author's. The reader's other complaints (a missing
// material, an unsupported track) are reported as warnings.
bool DropsGeometry(const std::string& text) {
  return text.find("dropped") != std::string::npos || text.find("empty face") != std::string::npos;
}

// Reads the file, then runs the post-processing; refuses damaged files.
const aiScene* ReadModel(Assimp::Importer& importer, const std::string& path, std::vector<std::string>& warnings,
                         std::string& error) {
  importer.SetPropertyInteger(AI_CONFIG_PP_SLM_VERTEX_LIMIT, kVertexLimit);
  importer.SetPropertyInteger(AI_CONFIG_PP_SLM_TRIANGLE_LIMIT, kVertexLimit);
  const unsigned flags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals |
                         aiProcess_SortByPType | aiProcess_SplitLargeMeshes | aiProcess_ValidateDataStructure |
                         aiProcess_FlipUVs | aiProcess_GenUVCoords | aiProcess_TransformUVCoords |
                         aiProcess_FindDegenerates | aiProcess_FindInvalidData;
  ImporterLog log;
  const aiScene* scene = importer.ReadFile(path, 0);
  for (const std::string& line : log.Take()) {
    const std::string text = MessageText(line);
    if (scene && DropsGeometry(text)) {
      error = text;
      return nullptr;
    }
    if (std::find(warnings.begin(), warnings.end(), "reader: " + text) == warnings.end())
      warnings.push_back("reader: " + text);
  }
  if (scene) scene = importer.ApplyPostProcessing(flags);
  if (!scene) {
    error = importer.GetErrorString();
    if (error.empty()) error = "not a model this importer reads";
    return nullptr;
  }
  // The importer marks scenes without meshes incomplete (and makes stand-in
  // meshes for their bones).
  if ((scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
    error = "the model holds no triangle mesh";
    return nullptr;
  }
  return scene;
}

// The model's own axes and units as the importer reports them (FBX keeps
// them as metadata): a matrix to Y-up, and metres per unit.
aiMatrix4x4 SourceAxes(const aiScene* scene, double* metresPerUnit) {
  aiMatrix4x4 axes;
  *metresPerUnit = 1.0;
  const aiMetadata* meta = scene->mMetaData;
  if (!meta) return axes;
  double unit = 0.0;
  if (meta->Get("UnitScaleFactor", unit) && unit > 0.0) *metresPerUnit = unit / 100.0;
  int up = 1, upSign = 1, front = 2, frontSign = 1, coord = 0, coordSign = 1;
  if (!meta->Get("UpAxis", up) || !meta->Get("UpAxisSign", upSign) || !meta->Get("FrontAxis", front) ||
      !meta->Get("FrontAxisSign", frontSign) || !meta->Get("CoordAxis", coord) || !meta->Get("CoordAxisSign", coordSign))
    return axes;
  if (up < 0 || up > 2 || front < 0 || front > 2 || coord < 0 || coord > 2) return axes;
  aiVector3D right, upward, forward;
  right[coord] = static_cast<float>(coordSign);
  upward[up] = static_cast<float>(upSign);
  forward[front] = static_cast<float>(frontSign);
  // Rows map the file's axes to X right, Y up, Z forward.
  return aiMatrix4x4(right.x, right.y, right.z, 0, upward.x, upward.y, upward.z, 0, forward.x, forward.y, forward.z, 0,
                     0, 0, 0, 1);
}

// --- animation sampling ----------------------------------------------------

template <typename Key>
const Key* KeyPair(const Key* keys, unsigned count, double t, double* blend) {
  // The last key at or before t; *blend is the way to the next one.
  *blend = 0.0;
  if (count == 0) return nullptr;
  unsigned i = 0;
  while (i + 1 < count && keys[i + 1].mTime <= t) ++i;
  if (i + 1 < count && t > keys[i].mTime) {
    const double span = keys[i + 1].mTime - keys[i].mTime;
    *blend = span > 0 ? std::clamp((t - keys[i].mTime) / span, 0.0, 1.0) : 0.0;
  }
  return keys + i;
}

aiVector3D Lerp(const aiVectorKey* key, unsigned count, const aiVectorKey* keys, double blend) {
  if (blend <= 0.0 || key + 1 >= keys + count) return key->mValue;
  return key->mValue + (key[1].mValue - key->mValue) * static_cast<float>(blend);
}

aiMatrix4x4 SampleChannel(const aiNodeAnim* c, const aiMatrix4x4& rest, double t) {
  aiVector3D scaling, position;
  aiQuaternion rotation;
  rest.Decompose(scaling, rotation, position);
  double blend;
  if (const aiVectorKey* k = KeyPair(c->mPositionKeys, c->mNumPositionKeys, t, &blend))
    position = Lerp(k, c->mNumPositionKeys, c->mPositionKeys, blend);
  if (const aiQuatKey* k = KeyPair(c->mRotationKeys, c->mNumRotationKeys, t, &blend)) {
    rotation = k->mValue;
    if (blend > 0.0) aiQuaternion::Interpolate(rotation, k[0].mValue, k[1].mValue, static_cast<float>(blend));
    rotation.Normalize();
  }
  if (const aiVectorKey* k = KeyPair(c->mScalingKeys, c->mNumScalingKeys, t, &blend))
    scaling = Lerp(k, c->mNumScalingKeys, c->mScalingKeys, blend);
  return aiMatrix4x4(scaling, rotation, position);
}

void SamplePoses(Context& c, const aiAnimation* animation) {
  std::map<std::string, const aiNodeAnim*> channels;
  if (animation)
    for (unsigned i = 0; i < animation->mNumChannels; ++i)
      channels[animation->mChannels[i]->mNodeName.C_Str()] = animation->mChannels[i];
  std::function<void(const aiNode*, const std::vector<aiMatrix4x4>&)> walk = [&](const aiNode* node,
                                                                                 const std::vector<aiMatrix4x4>& parent) {
    std::vector<aiMatrix4x4>& mine = c.poses[node];
    const auto channel = channels.find(node->mName.C_Str());
    for (int f = 0; f <= c.lastPose; ++f) {
      const aiMatrix4x4 local = channel == channels.end()
                                    ? node->mTransformation
                                    : SampleChannel(channel->second, node->mTransformation, f * c.ticksPerFrame);
      mine.push_back(parent[f] * local);
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i) walk(node->mChildren[i], mine);
  };
  walk(c.scene->mRootNode, std::vector<aiMatrix4x4>(c.lastPose + 1, c.toHeld));
}

// Morph weights of a mesh at time t, one per anim mesh.
std::vector<float> MorphWeights(const aiMeshMorphAnim* channel, unsigned targets, double t) {
  std::vector<float> weights(targets, 0.0f);
  double blend;
  const aiMeshMorphKey* k = KeyPair(channel->mKeys, channel->mNumKeys, t, &blend);
  if (!k) return weights;
  for (unsigned i = 0; i < k->mNumValuesAndWeights; ++i)
    if (k->mValues[i] < targets) weights[k->mValues[i]] += static_cast<float>(k->mWeights[i] * (1.0 - blend));
  if (blend > 0.0)
    for (unsigned i = 0; i < k[1].mNumValuesAndWeights; ++i)
      if (k[1].mValues[i] < targets) weights[k[1].mValues[i]] += static_cast<float>(k[1].mWeights[i] * blend);
  return weights;
}

// --- meshes ------------------------------------------------------------------

// The meshes of one node that become one object: their vertices appended.
struct Part {
  const aiMesh* mesh;
  uint16_t subMaterial;
};

class ObjectBuilder {
 public:
  ObjectBuilder(const Context& c, V3DScene& s, MaterialTable& m, const aiAnimation* a)
      : c_(c), scene_(s), materials_(m), animation_(a) {}

  void Walk(const aiNode* node) {
    std::vector<const aiMesh*> meshes;
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
      const aiMesh* mesh = c_.scene->mMeshes[node->mMeshes[i]];
      if (Usable(mesh)) meshes.push_back(mesh);
    }
    for (const std::vector<Part>& group : Groups(meshes)) AddObject(node, group);
    for (unsigned i = 0; i < node->mNumChildren; ++i) Walk(node->mChildren[i]);
  }

 private:
  bool Usable(const aiMesh* mesh) {
    const std::string name = mesh->mName.length ? mesh->mName.C_Str() : "(unnamed)";
    if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) || mesh->mNumFaces == 0) {
      c_.Warn("mesh " + name + ": points or lines, not carried over");
      return false;
    }
    if (mesh->HasBones())
      c_.Warn("mesh " + name + ": skinning (" + std::to_string(mesh->mNumBones) +
              " bones) not carried over; it stays in its rest pose");
    if (mesh->HasVertexColors(0)) c_.Warn("mesh " + name + ": vertex colours not carried over");
    return true;
  }

  // Several meshes of one node with textured materials become one object
  // with a multi-material (up to 10 sub-materials); others one object each.
  std::vector<std::vector<Part>> Groups(const std::vector<const aiMesh*>& meshes) {
    std::vector<std::vector<Part>> groups;
    bool multi = meshes.size() > 1 && meshes.size() <= 10;
    size_t vertices = 0, faces = 0;
    for (const aiMesh* m : meshes) {
      vertices += m->mNumVertices;
      faces += m->mNumFaces;
      multi = multi && materials_.Textured(m->mMaterialIndex) && m->mNumAnimMeshes == 0;
    }
    if (multi && vertices <= kVertexLimit && faces <= kVertexLimit) {
      std::vector<Part> group;
      for (size_t i = 0; i < meshes.size(); ++i) group.push_back({meshes[i], static_cast<uint16_t>(i)});
      groups.push_back(group);
      return groups;
    }
    for (const aiMesh* m : meshes) groups.push_back({{m, 0}});
    return groups;
  }

  void AddObject(const aiNode* node, const std::vector<Part>& parts) {
    V3DObject o;
    const std::string wanted = node->mName.length ? node->mName.C_Str() : parts[0].mesh->mName.C_Str();
    o.name = names_.Fit(wanted, "Object");
    if (parts.size() == 1) {
      o.materialIndex = materials_.Single(parts[0].mesh->mMaterialIndex);
    } else {
      std::vector<unsigned> list;
      for (const Part& p : parts) list.push_back(p.mesh->mMaterialIndex);
      o.materialIndex = materials_.Multi(list);
    }
    const aiMatrix4x4& rest = c_.Global(node, 0);
    for (const Part& p : parts) AppendMesh(o, p, rest);
    if (c_.lastPose > 0) Animate(o, node, parts);
    scene_.objects.push_back(std::move(o));
  }

  void AppendMesh(V3DObject& o, const Part& p, const aiMatrix4x4& global) {
    const aiMesh* m = p.mesh;
    const uint16_t base = static_cast<uint16_t>(o.vertices.size());
    aiMatrix3x3 normalMatrix(global);
    normalMatrix.Inverse().Transpose();
    std::vector<aiVector3D> held(m->mNumVertices);
    for (unsigned i = 0; i < m->mNumVertices; ++i) {
      held[i] = global * m->mVertices[i];
      o.vertices.push_back(FilePoint(held[i]));
      aiVector3D n = m->HasNormals() ? normalMatrix * m->mNormals[i] : aiVector3D(0, 1, 0);
      o.vertexNormals.push_back(FilePoint(n.Normalize()));
      const aiVector3D uv = m->HasTextureCoords(0) ? m->mTextureCoords[0][i] : aiVector3D();
      o.texVertices.push_back({uv.x, uv.y, 0.0f});
    }
    // A mirroring transform turns the faces inside out: keep them facing out.
    const bool mirrored = global.Determinant() < 0;
    for (unsigned i = 0; i < m->mNumFaces; ++i) {
      const aiFace& f = m->mFaces[i];
      if (f.mNumIndices != 3) continue;
      const unsigned first = f.mIndices[0], second = f.mIndices[mirrored ? 2 : 1], third = f.mIndices[mirrored ? 1 : 2];
      const uint16_t a = base + first, b = base + second, d = base + third;
      o.faces.push_back({a, b, d, p.subMaterial});
      o.faceTexIndices.push_back({a, b, d});
      aiVector3D n = (held[second] - held[first]) ^ (held[third] - held[first]);
      o.faceNormals.push_back(FilePoint(n.SquareLength() > 0 ? n.Normalize() : aiVector3D(0, 1, 0)));
    }
  }

  // --- animation of one object ---

  const aiMeshMorphAnim* MorphChannel(const aiNode* node, const aiMesh* mesh) const {
    if (!animation_ || mesh->mNumAnimMeshes == 0) return nullptr;
    for (unsigned i = 0; i < animation_->mNumMorphMeshChannels; ++i) {
      const aiMeshMorphAnim* ch = animation_->mMorphMeshChannels[i];
      const std::string name = ch->mName.C_Str();
      // Channels are named after the node, sometimes with "*mesh index".
      if (name == node->mName.C_Str() || name == mesh->mName.C_Str() ||
          name.rfind(std::string(node->mName.C_Str()) + "*", 0) == 0)
        return ch;
    }
    return nullptr;
  }

  void Animate(V3DObject& o, const aiNode* node, const std::vector<Part>& parts) {
    const aiMeshMorphAnim* morph = parts.size() == 1 ? MorphChannel(node, parts[0].mesh) : nullptr;
    if (morph) {
      const aiMesh* m = parts[0].mesh;
      for (unsigned i = 0; i < m->mNumAnimMeshes; ++i)
        if (m->mAnimMeshes[i]->mNumVertices != m->mNumVertices || !m->mAnimMeshes[i]->mVertices) {
          c_.Warn("object " + o.name + ": morph targets whose vertex counts differ, not carried over");
          morph = nullptr;
          break;
        }
    }
    if (!morph && !c_.Moves(node)) return;
    if (!morph && Tracks(o, node)) return;
    const size_t points = o.vertices.size() * (c_.frameCount + 1u);
    if (points > kMaxMorphPoints) {
      c_.Warn("object " + o.name + ": its animation would need " + std::to_string(points) +
              " morph points, more than " + std::to_string(kMaxMorphPoints) + "; it stays still");
      return;
    }
    BakeMorph(o, node, parts, morph);
  }

  // Position, rotation and scale tracks about the pivot: for motions the
  // engine's tracks can show (a turn about one fixed axis whose signs the
  // loader keeps, scale without shear). False for any other motion.
  bool Tracks(V3DObject& o, const aiNode* node) {
    const aiMatrix4x4 restInverse = aiMatrix4x4(c_.Global(node, 0)).Inverse();
    const int frames = c_.frameCount;
    std::vector<float> angles(c_.lastPose + 1, 0.0f);
    std::vector<aiVector3D> scales(c_.lastPose + 1, aiVector3D(1, 1, 1));
    aiVector3D axis;
    bool turns = false, stretches = false, nonUniform = false;
    for (int f = 1; f <= c_.lastPose; ++f) {
      const aiMatrix4x4 relative = c_.Global(node, f) * restInverse;
      aiMatrix3x3 l(relative);
      aiVector3D s(aiVector3D(l.a1, l.b1, l.c1).Length(), aiVector3D(l.a2, l.b2, l.c2).Length(),
                   aiVector3D(l.a3, l.b3, l.c3).Length());
      if (s.x < 1e-6f || s.y < 1e-6f || s.z < 1e-6f) return false;
      aiMatrix3x3 r = l * aiMatrix3x3(1 / s.x, 0, 0, 0, 1 / s.y, 0, 0, 0, 1 / s.z);
      aiMatrix3x3 check = aiMatrix3x3(r).Transpose() * r;
      if (std::fabs(check.a1 - 1) + std::fabs(check.b2 - 1) + std::fabs(check.c3 - 1) + std::fabs(check.a2) +
              std::fabs(check.a3) + std::fabs(check.b3) > 1e-3f ||
          r.Determinant() < 0)
        return false;
      scales[f] = s;
      stretches = stretches || std::fabs(s.x - 1) + std::fabs(s.y - 1) + std::fabs(s.z - 1) > 1e-4f;
      nonUniform = nonUniform || std::fabs(s.x - s.y) + std::fabs(s.y - s.z) > 1e-4f;
      aiQuaternion q(r);
      q.Normalize();
      const float half = std::acos(std::clamp(q.w, -1.0f, 1.0f));
      if (std::fabs(std::sin(half)) < 5e-4f) continue;  // no turn: its axis is noise
      aiVector3D a = aiVector3D(q.x, q.y, q.z) / std::sin(half);
      float angle = 2 * half;
      if (!turns) axis = a, turns = true;
      if ((a * axis) < 0) a = -a, angle = -angle;
      if ((a * axis) < 0.999f) return false;
      angles[f] = angle;
    }
    if (turns && nonUniform) return false;
    if (turns) {
      // The loader keeps only the signs (+X, +Y, -Z) of a rotation axis.
      const float e = 1e-4f;
      const bool kept = axis.x >= -e && axis.y >= -e && axis.z <= e;
      const bool flipped = axis.x <= e && axis.y <= e && axis.z >= -e;
      if (!kept && !flipped) return false;
      if (!kept) {
        axis = -axis;
        for (float& a : angles) a = -a;
      }
      const V3DPoint fileAxis = {std::fabs(axis.x), std::fabs(axis.z), std::fabs(axis.y)};
      // Keys are increments the engine adds up from the first update on;
      // the track ends where scene frame lastPose + 1 shows pose 0, which
      // restarts the sum.
      std::vector<V3DRotation> keys;
      keys.push_back({fileAxis[0], fileAxis[1], fileAxis[2], 0.0f});
      for (int f = 1; f <= c_.lastPose; ++f) {
        float step = angles[f] - angles[f - 1];
        step = std::remainder(step, 2 * static_cast<float>(M_PI));
        keys.push_back({fileAxis[0], fileAxis[1], fileAxis[2], step});
      }
      o.rotationTrack = keys;
    }
    std::vector<V3DPoint> positions;
    for (int f = 0; f <= frames; ++f) positions.push_back(FilePoint(c_.Global(node, f) * aiVector3D()));
    o.pivot = positions[0];
    o.positionTrack = positions;
    if (stretches) {
      std::vector<V3DPoint> keys;
      for (int f = 0; f <= frames; ++f) {
        const aiVector3D& s = scales[c_.PoseOf(f)];
        keys.push_back({s.x, s.z, s.y});
      }
      o.scaleTrack = keys;
    }
    return true;
  }

  // Every frame's shape as the morph track, in held axes as the loader
  // takes them (for motions the tracks cannot show, and morph targets).
  void BakeMorph(V3DObject& o, const aiNode* node, const std::vector<Part>& parts, const aiMeshMorphAnim* morph) {
    std::vector<std::vector<V3DPoint>> blocks;
    for (int f = 0; f <= c_.frameCount; ++f) {
      const int pose = c_.PoseOf(f);
      const aiMatrix4x4& global = c_.Global(node, f);
      std::vector<V3DPoint> block;
      for (const Part& p : parts) {
        const aiMesh* m = p.mesh;
        std::vector<float> weights;
        if (morph) weights = MorphWeights(morph, m->mNumAnimMeshes, pose * c_.ticksPerFrame);
        for (unsigned i = 0; i < m->mNumVertices; ++i) {
          aiVector3D v = m->mVertices[i];
          for (size_t t = 0; t < weights.size(); ++t) v += (m->mAnimMeshes[t]->mVertices[i] - m->mVertices[i]) * weights[t];
          const aiVector3D h = global * v;
          block.push_back({h.x, h.y, h.z});
        }
      }
      blocks.push_back(std::move(block));
    }
    for (size_t i = 0; i < o.vertices.size(); ++i) {
      const V3DPoint& h = blocks[0][i];
      o.vertices[i] = FilePoint(aiVector3D(h[0], h[1], h[2]));
    }
    o.morphTrack = std::move(blocks);
  }

  const Context& c_;
  V3DScene& scene_;
  MaterialTable& materials_;
  const aiAnimation* animation_;
  NameFitter names_{11, false};
};

// Bounds of every mesh at pose 0 in held axes before the scale, and the
// side its surfaces face.
struct Extent {
  aiVector3D low, high;
  bool any = false;
  aiVector3D facing;  // sum of face normals weighted by area
  float area = 0.0f;
};

void Measure(const Context& c, const aiNode* node, Extent& e) {
  for (unsigned i = 0; i < node->mNumMeshes; ++i) {
    const aiMesh* m = c.scene->mMeshes[node->mMeshes[i]];
    if (!(m->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
    std::vector<aiVector3D> held(m->mNumVertices);
    for (unsigned v = 0; v < m->mNumVertices; ++v) {
      const aiVector3D p = held[v] = c.Global(node, 0) * m->mVertices[v];
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
      if (!e.any) e.low = e.high = p, e.any = true;
      e.low = aiVector3D(std::min(e.low.x, p.x), std::min(e.low.y, p.y), std::min(e.low.z, p.z));
      e.high = aiVector3D(std::max(e.high.x, p.x), std::max(e.high.y, p.y), std::max(e.high.z, p.z));
    }
    for (unsigned f = 0; f < m->mNumFaces; ++f) {
      const aiFace& face = m->mFaces[f];
      if (face.mNumIndices != 3) continue;
      const aiVector3D n =
          (held[face.mIndices[1]] - held[face.mIndices[0]]) ^ (held[face.mIndices[2]] - held[face.mIndices[0]]);
      if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) continue;
      e.facing += n;
      e.area += n.Length();
    }
  }
  for (unsigned i = 0; i < node->mNumChildren; ++i) Measure(c, node->mChildren[i], e);
}

// Sets the frame count from the first animation; warns about the others.
const aiAnimation* ChooseAnimation(Context& c, double fps) {
  const aiScene* s = c.scene;
  if (s->mNumAnimations == 0) return nullptr;
  for (unsigned i = 1; i < s->mNumAnimations; ++i)
    c.Warn("animation " + std::to_string(i + 1) + " (" + s->mAnimations[i]->mName.C_Str() +
           "): only the first animation is carried over");
  const aiAnimation* a = s->mAnimations[0];
  const double ticksPerSecond = a->mTicksPerSecond > 0 ? a->mTicksPerSecond : 25.0;
  const double seconds = a->mDuration / ticksPerSecond;
  if (!(seconds > 0) || !std::isfinite(seconds)) return a;
  constexpr double kMaxPoses = 65535 - 3;
  double poses = std::ceil(seconds * fps - 1e-6);
  if (poses > kMaxPoses) {
    c.Warn("the animation is longer than the 65532 frames a scene holds; the rest is cut");
    poses = kMaxPoses;
  }
  c.lastPose = std::max(1, static_cast<int>(poses));
  c.frameCount = c.lastPose + 3;
  c.ticksPerFrame = ticksPerSecond / fps;
  return a;
}

}  // namespace

bool ImportModel(const std::string& path, const ImportOptions& options, ImportResult& result, std::string& error) {
  result = ImportResult();
  Assimp::Importer importer;
  importer.SetIOHandler(new NotingFileSystem(result.filesRead));  // the importer owns it
  Context c;
  c.filesRead = &result.filesRead;
  c.scene = ReadModel(importer, path, result.warnings, error);
  if (!c.scene) return false;
  c.path = path;
  c.folder = std::filesystem::path(path).parent_path().string();
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
  c.is3ds = extension == ".3ds";
  c.warnings = &result.warnings;
  double metresPerUnit = 1.0;
  aiMatrix4x4 axes = SourceAxes(c.scene, &metresPerUnit);
  if (options.zUp) axes = aiMatrix4x4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1) * axes;
  const aiAnimation* animation = ChooseAnimation(c, options.fps);
  const int lastPose = c.lastPose;

  // Measure pose 0 at unit scale, then sample every pose with the scale chosen.
  c.toHeld = axes;
  c.lastPose = 0;
  SamplePoses(c, nullptr);
  Extent extent;
  Measure(c, c.scene->mRootNode, extent);
  const aiVector3D low = extent.low, high = extent.high;
  if (!extent.any) {
    error = "the model holds no triangle mesh";
    return false;
  }
  const float radius = (high - low).Length() / 2;
  result.scale = options.scale ? *options.scale * metresPerUnit : (radius > 1e-6f ? kFittedRadius / radius : 1.0);
  aiMatrix4x4 scaling;
  aiMatrix4x4::Scaling(aiVector3D(static_cast<float>(result.scale)), scaling);
  c.toHeld = scaling * axes;
  c.centre = (low + high) * 0.5f * static_cast<float>(result.scale);
  c.radius = std::max(radius * static_cast<float>(result.scale), 1e-3f);
  if (extent.area > 0 && extent.facing.Length() > 0.25f * extent.area) c.facing = extent.facing.Normalize();
  c.poses.clear();
  c.lastPose = lastPose;
  SamplePoses(c, animation);

  V3DScene& s = result.scene;
  s.frameCount = static_cast<uint16_t>(c.frameCount);
  MaterialTable materials(c, s);
  ObjectBuilder(c, s, materials, animation).Walk(c.scene->mRootNode);
  if (s.objects.empty()) {
    error = "the model holds no triangle mesh";
    return false;
  }
  AddCameras(c, s);
  AddLights(c, s);
  result.textures = materials.Textures();
  const std::string problem = V3DProblem(s);
  if (!problem.empty()) {
    error = "the scene cannot be written: " + problem;
    return false;
  }
  return true;
}

std::string ImportSummary(const ImportResult& r) {
  size_t vertices = 0, faces = 0;
  for (const V3DObject& o : r.scene.objects) vertices += o.vertices.size(), faces += o.faces.size();
  return std::to_string(r.scene.objects.size()) + " objects, " + std::to_string(vertices) + " vertices, " +
         std::to_string(faces) + " faces, " + std::to_string(r.scene.materials.size()) + " materials, " +
         std::to_string(r.textures) + " textures, " + std::to_string(r.scene.cameras.size()) + " cameras, " +
         std::to_string(r.scene.lights.size()) + " lights, " + std::to_string(r.scene.frameCount) + " frames";
}
