#include "tools/authoring/ModelImport.h"

#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/postprocess.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "tools/authoring/GltfNodeGraph.h"
#include "tools/authoring/ModelImportParts.h"

namespace modelimport {

V3DPoint FilePoint(const aiVector3D& held) { return {held.x, -held.z, held.y}; }

const aiNode* FindNode(const aiScene* scene, const aiString& name) {
  const aiNode* found = nullptr;
  ForEachNode(scene->mRootNode, [&](const aiNode* node, unsigned) {
    if (node->mName == name) found = node;
    return !found;
  });
  return found;
}

bool Context::Moves(const aiNode* node) const {
  const std::vector<aiMatrix4x4>& m = poses.at(node);
  for (size_t f = 1; f < m.size(); ++f)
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
// The node graph an import walks: deeper or larger graphs are refused
// before anything is built from them.
constexpr unsigned kMaxNodeDepth = 1000;
constexpr size_t kMaxNodes = 1u << 20;
// Node transforms sampled for the animation: moving nodes x poses (128 MB).
constexpr size_t kMaxPoseSamples = 2u << 20;
// Scales and scaled coordinates the engine's single-precision arithmetic
// holds with room for its products (squared lengths, inverses).
constexpr double kSmallestScale = 1e-9, kLargestScale = 1e9;
constexpr double kLargestCoordinate = 1e15;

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

// Why the node graph cannot be imported: deeper or larger than an import
// takes, or a node reached twice (a loop); empty when it can.
std::string NodeGraphProblem(const aiNode* root) {
  std::set<const aiNode*> seen;
  std::string problem;
  ForEachNode(root, [&](const aiNode* node, unsigned depth) {
    if (depth > kMaxNodeDepth)
      problem = "its nodes are nested more than " + std::to_string(kMaxNodeDepth) + " deep";
    else if (seen.size() == kMaxNodes)
      problem = "it has more than " + std::to_string(kMaxNodes) + " nodes";
    else if (!seen.insert(node).second)
      problem = "node " + std::string(node->mName.C_Str()) + " is its own ancestor or reached twice";
    return problem.empty();
  });
  return problem;
}

// Why a mesh cannot be drawn: a vertex that is not a finite number.
std::string MeshProblem(const aiScene* scene) {
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
      const aiVector3D& p = mesh->mVertices[v];
      if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) continue;
      const std::string name = mesh->mName.length ? mesh->mName.C_Str() : std::to_string(m + 1);
      return "vertex " + std::to_string(v + 1) + " of mesh " + name + " is not a finite number (" +
             std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
    }
  }
  return "";
}

// Puts an animation channel's keys in time order (a key without a time
// counts as time 0); true when they were not. `latest` grows to the last.
template <typename Key>
bool OrderKeys(Key* keys, unsigned count, double& latest) {
  if (!keys || count == 0) return false;
  bool repaired = false;
  for (unsigned i = 0; i < count; ++i)
    if (!std::isfinite(keys[i].mTime)) keys[i].mTime = 0.0, repaired = true;
  const auto earlier = [](const Key& a, const Key& b) { return a.mTime < b.mTime; };
  if (!std::is_sorted(keys, keys + count, earlier)) {
    std::stable_sort(keys, keys + count, earlier);
    repaired = true;
  }
  latest = std::max(latest, keys[count - 1].mTime);
  return repaired;
}

std::string Ticks(double ticks) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", ticks);
  return text;
}

// Repairs, with one warning each, what the library's validation would
// refuse though the model can be drawn: keys out of time order (sorted),
// keys past an animation's stated duration (the duration grows to them),
// bone weights of vertices the mesh does not have or that are not numbers
// (dropped).
void RepairModel(aiScene* scene, std::vector<std::string>& warnings) {
  for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
    aiAnimation* animation = scene->mAnimations[a];
    double latest = 0.0;
    bool reordered = false;
    for (unsigned i = 0; animation->mChannels && i < animation->mNumChannels; ++i) {
      aiNodeAnim* c = animation->mChannels[i];
      if (!c) continue;
      reordered |= OrderKeys(c->mPositionKeys, c->mNumPositionKeys, latest);
      reordered |= OrderKeys(c->mRotationKeys, c->mNumRotationKeys, latest);
      reordered |= OrderKeys(c->mScalingKeys, c->mNumScalingKeys, latest);
    }
    for (unsigned i = 0; animation->mMorphMeshChannels && i < animation->mNumMorphMeshChannels; ++i)
      if (aiMeshMorphAnim* c = animation->mMorphMeshChannels[i]) reordered |= OrderKeys(c->mKeys, c->mNumKeys, latest);
    const std::string name = "animation " + std::to_string(a + 1) +
                             (animation->mName.length ? " (" + std::string(animation->mName.C_Str()) + ")" : "");
    if (reordered) warnings.push_back(name + ": keys out of time order, sorted");
    if (latest > animation->mDuration) {
      warnings.push_back(name + ": keys up to " + Ticks(latest) + " ticks, past its stated duration of " +
                         Ticks(animation->mDuration) + "; the animation is made that long");
      animation->mDuration = latest;
    }
  }
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    size_t dropped = 0;
    for (unsigned b = 0; mesh->mBones && b < mesh->mNumBones; ++b) {
      aiBone* bone = mesh->mBones[b];
      if (!bone || !bone->mWeights) continue;
      aiVertexWeight* end =
          std::remove_if(bone->mWeights, bone->mWeights + bone->mNumWeights, [&](const aiVertexWeight& w) {
            return w.mVertexId >= mesh->mNumVertices || !(w.mWeight >= 0.0f && w.mWeight <= 1.0f);
          });
      dropped += bone->mWeights + bone->mNumWeights - end;
      bone->mNumWeights = static_cast<unsigned>(end - bone->mWeights);
    }
    if (dropped)
      warnings.push_back("mesh " + std::string(mesh->mName.C_Str()) + ": " + std::to_string(dropped) +
                         " bone weights for vertices it does not have or outside 0 to 1, dropped");
  }
}

// Why a binary glTF file cannot be read: a length in its header (the
// file's, its first chunk's) beyond the bytes it holds, which the reader
// would allocate. Empty for a text glTF file.
std::string GlbLengthProblem(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0) return "";
  uint32_t total = 0, chunk = 0;
  std::memcpy(&total, bytes.data() + 8, 4);
  if (bytes.size() >= 16) std::memcpy(&chunk, bytes.data() + 12, 4);
  if (total <= bytes.size() && (bytes.size() < 16 || chunk <= bytes.size() - std::min<size_t>(bytes.size(), 20)))
    return "";
  return "the file declares " + std::to_string(std::max<uint64_t>(total, uint64_t{chunk} + 20)) + " bytes but holds " +
         std::to_string(bytes.size());
}

// Why a glTF file's nodes cannot be imported, checked before the reader
// builds them (a few bytes can spell out billions); empty when they can.
std::string GltfProblem(Assimp::IOSystem& files, const std::string& path) {
  std::unique_ptr<Assimp::IOStream> stream(files.Open(path.c_str(), "rb"));
  if (!stream) return "";  // the reader names the refusal
  std::vector<uint8_t> bytes(stream->FileSize());
  bytes.resize(stream->Read(bytes.data(), 1, bytes.size()));
  const std::string lengths = GlbLengthProblem(bytes);
  return lengths.empty() ? GltfNodeGraphProblem(bytes, kMaxNodes, kMaxNodeDepth) : lengths;
}

// Why the model library's step cannot run here: what ended it when it was
// tried apart (ImportOptions::tryLibraryStep); empty when it may.
std::string LibraryStepProblem(const ImportOptions& options, const std::function<void()>& step) {
  if (!options.tryLibraryStep) return "";
  const std::string ended = options.tryLibraryStep(step);
  return ended.empty() ? "" : "the model could not be read: " + ended;
}

// Reads the file, checks what it holds, then runs the post-processing;
// refuses damaged files.
const aiScene* ReadModel(Assimp::Importer& importer, const RegularFileSystem& files, const std::string& path,
                         const ImportOptions& options, std::vector<std::string>& warnings, std::string& error) {
  importer.SetPropertyInteger(AI_CONFIG_PP_SLM_VERTEX_LIMIT, kVertexLimit);
  importer.SetPropertyInteger(AI_CONFIG_PP_SLM_TRIANGLE_LIMIT, kVertexLimit);
  const unsigned flags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals |
                         aiProcess_SortByPType | aiProcess_SplitLargeMeshes | aiProcess_ValidateDataStructure |
                         aiProcess_FlipUVs | aiProcess_GenUVCoords | aiProcess_TransformUVCoords |
                         aiProcess_FindDegenerates | aiProcess_FindInvalidData;
  ImporterLog log;
  error = LibraryStepProblem(options, [&] { importer.ReadFile(path, 0); });
  if (!error.empty()) return nullptr;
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
  // A file refused to the reader (a material library or buffer that is a
  // folder or a pipe) is named with the reason, whatever the reader made of it.
  for (const std::string& refused : files.Refusals()) {
    if (!scene) {
      error = "the model could not be read: " + refused;
      return nullptr;
    }
    // The reader's own lines about the file ("unable to locate") go.
    const std::string name = std::filesystem::path(refused.substr(0, refused.rfind(": "))).filename().string();
    warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                                  [&](const std::string& w) { return w.find(name) != std::string::npos; }),
                   warnings.end());
    warnings.push_back(refused + "; not read");
  }
  if (!scene) {
    error = importer.GetErrorString();
    if (error.empty()) error = "not a model this importer reads";
    error = "the model could not be read: " + error;
    return nullptr;
  }
  if (scene->mRootNode) error = NodeGraphProblem(scene->mRootNode);
  if (error.empty()) error = MeshProblem(scene);
  if (!error.empty()) return nullptr;
  // The reader's scene is the importer's to change until post-processing,
  // which changes it in place as well.
  RepairModel(const_cast<aiScene*>(scene), warnings);
  error = LibraryStepProblem(options, [&] { importer.ApplyPostProcessing(flags); });
  if (!error.empty()) return nullptr;
  scene = importer.ApplyPostProcessing(flags);
  if (!scene) {
    error = importer.GetErrorString();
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
  // The last key at or before t (found by halving, the keys being in time
  // order); *blend is the way to the next one.
  *blend = 0.0;
  if (count == 0) return nullptr;
  const Key* after = std::upper_bound(keys, keys + count, t, [](double time, const Key& k) { return time < k.mTime; });
  const unsigned i = after == keys ? 0 : static_cast<unsigned>(after - keys - 1);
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

std::map<std::string, const aiNodeAnim*> Channels(const aiAnimation* animation) {
  std::map<std::string, const aiNodeAnim*> channels;
  if (animation)
    for (unsigned i = 0; i < animation->mNumChannels; ++i)
      channels[animation->mChannels[i]->mNodeName.C_Str()] = animation->mChannels[i];
  return channels;
}

// The nodes that move: those with a channel, and everything below them.
std::set<const aiNode*> MovingNodes(const Context& c, const aiAnimation* animation) {
  const std::map<std::string, const aiNodeAnim*> channels = Channels(animation);
  std::set<const aiNode*> moving;
  ForEachNode(c.scene->mRootNode, [&](const aiNode* node, unsigned) {
    if (channels.count(node->mName.C_Str()) || moving.count(node->mParent)) moving.insert(node);
    return true;
  });
  return moving;
}

// Samples the global transform of every node: the moving ones at every
// pose, the others once. The work and memory go with moving nodes x poses.
void SamplePoses(Context& c, const aiAnimation* animation, const std::set<const aiNode*>& moving) {
  const std::map<std::string, const aiNodeAnim*> channels = Channels(animation);
  ForEachNode(c.scene->mRootNode, [&](const aiNode* node, unsigned) {
    const auto parent = c.poses.find(node->mParent);
    const bool moves = moving.count(node) && c.lastPose > 0;
    std::vector<aiMatrix4x4>& mine = c.poses[node];
    const auto channel = channels.find(node->mName.C_Str());
    for (int f = 0; f <= (moves ? c.lastPose : 0); ++f) {
      const aiMatrix4x4 local = channel == channels.end()
                                    ? node->mTransformation
                                    : SampleChannel(channel->second, node->mTransformation, f * c.ticksPerFrame);
      const aiMatrix4x4& above =
          parent == c.poses.end() ? c.toHeld : parent->second[parent->second.size() == 1 ? 0 : f];
      mine.push_back(above * local);
    }
    return true;
  });
}

// Why the animation is too much to sample: more node transforms than an
// import takes, with the --fps that would fit; empty when it fits.
std::string AnimationSizeProblem(const Context& c, size_t movingNodes, double fps) {
  const size_t samples = movingNodes * (c.lastPose + 1u);
  if (c.lastPose == 0 || samples <= kMaxPoseSamples) return "";
  const double seconds = c.seconds;
  const double fitting = std::floor((static_cast<double>(kMaxPoseSamples / movingNodes) - 1) / seconds);
  const std::string advice =
      fitting >= 1 ? "a lower --fps takes fewer (--fps " + std::to_string(static_cast<int>(fitting)) + " fits)"
                   : "even --fps 1 takes too many (shorten the animation or animate fewer nodes)";
  char text[320];
  std::snprintf(text, sizeof text,
                "its animation moves %zu nodes over %g s: %d frames at %g a second make %zu node samples, more "
                "than the %zu an import takes; %s",
                movingNodes, c.seconds, c.lastPose + 1, fps, samples, kMaxPoseSamples, advice.c_str());
  return text;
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

  void Build() {
    ForEachNode(c_.scene->mRootNode, [this](const aiNode* node, unsigned) {
      std::vector<const aiMesh*> meshes;
      for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        const aiMesh* mesh = c_.scene->mMeshes[node->mMeshes[i]];
        if (Usable(mesh)) meshes.push_back(mesh);
      }
      for (const std::vector<Part>& group : Groups(meshes)) AddObject(node, group);
      return true;
    });
  }

 private:
  bool Usable(const aiMesh* mesh) {
    const std::string name = mesh->mName.length ? mesh->mName.C_Str() : "(unnamed)";
    if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) || mesh->mNumFaces == 0) {
      c_.Warn("mesh " + name + ": points or lines, not carried over");
      return false;
    }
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
    const bool skinned = SkinMoves(parts);
    if (!morph && !skinned && !c_.Moves(node)) return;
    if (!morph && !skinned && Tracks(o, node)) return;
    const size_t frames = c_.frameCount + 1u, points = o.vertices.size() * frames;
    if (points > kMaxMorphPoints) {
      c_.Warn("object " + o.name + ": its animation would need " + std::to_string(points) +
              " morph points, more than " + std::to_string(kMaxMorphPoints) +
              "; it stays still (a lower --fps takes fewer)");
      return;
    }
    if (skinned) {
      char size[32];
      const double bytes = points * 12.0;
      std::snprintf(size, sizeof size, bytes < (1 << 20) ? "%.1f KB" : "%.1f MB",
                    bytes < (1 << 20) ? bytes / 1024 : bytes / (1 << 20));
      c_.Warn("object " + o.name + ": skinned into " + std::to_string(frames) + " morph frames, which add " + size +
              " (a lower --fps takes less)");
    }
    BakeMorph(o, node, parts, morph);
  }

  // --- skinning ---

  const aiNode* BoneNode(const aiBone* bone) {
    const auto found = bones_.find(bone);
    if (found != bones_.end()) return found->second;
    return bones_[bone] = FindNode(c_.scene, bone->mName);
  }

  // Whether the animation moves a bone that one of the meshes is skinned to.
  bool SkinMoves(const std::vector<Part>& parts) {
    for (const Part& p : parts)
      for (unsigned b = 0; b < p.mesh->mNumBones; ++b) {
        const aiNode* bone = BoneNode(p.mesh->mBones[b]);
        if (bone && c_.Moves(bone)) return true;
      }
    return false;
  }

  // The mesh's vertices at one frame, in held axes, each moved by its bones
  // (a bone's transform at the frame after its offset from the mesh) in
  // the proportion of its weights; a vertex no bone holds follows the node.
  std::vector<aiVector3D> Skinned(const aiNode* node, const aiMesh* m, int frame) {
    std::vector<aiVector3D> sum(m->mNumVertices);
    std::vector<float> weights(m->mNumVertices, 0.0f);
    for (unsigned b = 0; b < m->mNumBones; ++b) {
      const aiBone* bone = m->mBones[b];
      const aiNode* boneNode = BoneNode(bone);
      if (!boneNode) continue;
      const aiMatrix4x4 skin = c_.Global(boneNode, frame) * bone->mOffsetMatrix;
      for (unsigned w = 0; w < bone->mNumWeights; ++w) {
        const aiVertexWeight& vw = bone->mWeights[w];
        if (vw.mVertexId >= m->mNumVertices || !(vw.mWeight > 0.0f)) continue;
        sum[vw.mVertexId] += (skin * m->mVertices[vw.mVertexId]) * vw.mWeight;
        weights[vw.mVertexId] += vw.mWeight;
      }
    }
    const aiMatrix4x4& own = c_.Global(node, frame);
    for (unsigned i = 0; i < m->mNumVertices; ++i)
      sum[i] = weights[i] > 1e-6f ? sum[i] / weights[i] : own * m->mVertices[i];
    return sum;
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
  // takes them (for motions the tracks cannot show, morph targets and
  // skinning).
  void BakeMorph(V3DObject& o, const aiNode* node, const std::vector<Part>& parts, const aiMeshMorphAnim* morph) {
    std::vector<std::vector<V3DPoint>> blocks;
    for (int f = 0; f <= c_.frameCount; ++f) {
      const int pose = c_.PoseOf(f);
      const aiMatrix4x4& global = c_.Global(node, f);
      std::vector<V3DPoint> block;
      for (const Part& p : parts) {
        const aiMesh* m = p.mesh;
        if (m->HasBones() && SkinMoves({p})) {
          for (const aiVector3D& h : Skinned(node, m, f)) block.push_back({h.x, h.y, h.z});
          continue;
        }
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
  std::map<const aiBone*, const aiNode*> bones_;  // the node of each bone, once looked up
};

// Bounds of every mesh at pose 0 in held axes before the scale (in double
// precision: the span of coordinates near the float limit overflows a
// float), and the side its surfaces face.
struct Extent {
  aiVector3t<double> low, high;
  bool any = false;
  double largest = 0.0;  // the largest coordinate's size
  aiVector3D facing;     // sum of face normals weighted by area
  float area = 0.0f;
};

void Measure(const Context& c, const aiNode* node, Extent& e) {
  for (unsigned i = 0; i < node->mNumMeshes; ++i) {
    const aiMesh* m = c.scene->mMeshes[node->mMeshes[i]];
    if (!(m->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
    std::vector<aiVector3D> held(m->mNumVertices);
    for (unsigned v = 0; v < m->mNumVertices; ++v) {
      const aiVector3D p = held[v] = c.Global(node, 0) * m->mVertices[v];
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        e.largest = HUGE_VAL;
        continue;
      }
      const aiVector3t<double> d(p.x, p.y, p.z);
      if (!e.any) e.low = e.high = d, e.any = true;
      e.low = aiVector3t<double>(std::min(e.low.x, d.x), std::min(e.low.y, d.y), std::min(e.low.z, d.z));
      e.high = aiVector3t<double>(std::max(e.high.x, d.x), std::max(e.high.y, d.y), std::max(e.high.z, d.z));
      e.largest = std::max({e.largest, std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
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
}

// Why the model's coordinates cannot be held at this scale (the engine
// computes in single precision); empty when they can.
std::string ScaleProblem(double largest, double scale) {
  char text[200];
  if (!(largest * scale <= kLargestCoordinate)) {
    std::snprintf(text, sizeof text,
                  "its coordinates (up to %g) cannot be scaled: at %g scene units each, they exceed %g", largest, scale,
                  kLargestCoordinate);
    return text;
  }
  if (!(scale >= kSmallestScale && scale <= kLargestScale)) {
    std::snprintf(text, sizeof text,
                  "its coordinates (up to %g) cannot be scaled: the scale %g is beyond what the scene's numbers hold "
                  "(%g to %g)",
                  largest, scale, kSmallestScale, kLargestScale);
    return text;
  }
  return "";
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
  c.seconds = seconds;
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
  RegularFileSystem* files = new RegularFileSystem(result.filesRead);
  importer.SetIOHandler(files);  // the importer owns it
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
  if (extension == ".gltf" || extension == ".glb") error = GltfProblem(*files, path);
  if (!error.empty()) return false;
  Context c;
  c.filesRead = &result.filesRead;
  c.scene = ReadModel(importer, *files, path, options, result.warnings, error);
  if (!c.scene) return false;
  c.path = path;
  c.folder = std::filesystem::path(path).parent_path().string();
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
  SamplePoses(c, nullptr, {});
  Extent extent;
  ForEachNode(c.scene->mRootNode, [&](const aiNode* node, unsigned) {
    Measure(c, node, extent);
    return true;
  });
  if (!extent.any) {
    error = "the model holds no triangle mesh";
    return false;
  }
  const double radius = (extent.high - extent.low).Length() / 2;
  result.scale = options.scale ? *options.scale * metresPerUnit : (radius > 1e-6 ? kFittedRadius / radius : 1.0);
  error = ScaleProblem(extent.largest, result.scale);
  if (!error.empty()) return false;
  aiMatrix4x4 scaling;
  aiMatrix4x4::Scaling(aiVector3D(static_cast<float>(result.scale)), scaling);
  c.toHeld = scaling * axes;
  const aiVector3t<double> centre = (extent.low + extent.high) * 0.5 * result.scale;
  c.centre = aiVector3D(static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(centre.z));
  c.radius = std::max(static_cast<float>(radius * result.scale), 1e-3f);
  if (extent.area > 0 && extent.facing.Length() > 0.25f * extent.area) c.facing = extent.facing.Normalize();
  c.poses.clear();
  c.lastPose = lastPose;
  const std::set<const aiNode*> moving = MovingNodes(c, animation);
  error = AnimationSizeProblem(c, moving.size(), options.fps);
  if (!error.empty()) return false;
  SamplePoses(c, animation, moving);

  V3DScene& s = result.scene;
  s.frameCount = static_cast<uint16_t>(c.frameCount);
  MaterialTable materials(c, s);
  ObjectBuilder(c, s, materials, animation).Build();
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
