#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>

#include "fx2d/VKL_FastTrigo.h"
#include "scene3d/VKL_Scene3D.h"

namespace {
constexpr int kDeformBlockSize = 19;
constexpr int kHarmBlockSize = 33;
// Not quite 1/3: the centroid factor as a 32-bit float constant.
constexpr float kThird = 0.33333334f;
// Curve kind that leaves a wave table as it is.
constexpr uint8_t kNoCurve = 255;

// Truncation toward zero that stays defined for any float: NaN gives 0 and
// values beyond the 32-bit range give its nearest end.
int32_t Truncate(float value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Curve kind of a wave table from a parameter; a value no byte can hold is
// no curve at all rather than a wrapped one.
uint8_t CurveKind(float value) {
  const int32_t kind = Truncate(value);
  return kind >= 0 && kind < kNoCurve ? static_cast<uint8_t>(kind) : kNoCurve;
}

struct Centroid {
  float x, y, z;
};

// Ordering key of the face sort: z first, then x; y is ignored.
bool ComesBefore(const Centroid& a, const Centroid& b) { return a.z < b.z || (a.x < b.x && a.z == b.z); }

// The first of positions from .. count - 1 whose key no later one comes before.
uint32_t ScanForFirst(const Centroid* keys, uint32_t from, uint32_t count) {
  uint32_t best = from;
  for (uint32_t j = from + 1; j < count; ++j)
    if (ComesBefore(keys[j], keys[best])) best = j;
  return best;
}

// A tournament tree over positions 0 .. count - 1 of `keys`: each node holds
// the winner of its two children, the left one unless the right one comes
// before it, so the root is the first position of a least key still in.
class SelectionTree {
 public:
  SelectionTree(const Centroid* keys, uint32_t count) : keys(keys), count(count) {}
  ~SelectionTree() { delete[] nodes; }
  SelectionTree(const SelectionTree&) = delete;
  SelectionTree& operator=(const SelectionTree&) = delete;

  bool Build() {
    while (leaves < count) leaves *= 2;
    nodes = new (std::nothrow) uint32_t[2 * static_cast<size_t>(leaves)];
    if (!nodes) return false;
    for (uint32_t p = 0; p < leaves; ++p) nodes[leaves + p] = p < count ? p : kOut;
    for (uint32_t n = leaves - 1; n > 0; --n) nodes[n] = Winner(nodes[2 * n], nodes[2 * n + 1]);
    return true;
  }
  uint32_t First() const { return nodes[1]; }
  // The key at `position` changed.
  void Refresh(uint32_t position) { Replay(leaves + position); }
  // `position` takes no further part.
  void Remove(uint32_t position) {
    nodes[leaves + position] = kOut;
    Replay(leaves + position);
  }

 private:
  static constexpr uint32_t kOut = UINT32_MAX;

  uint32_t Winner(uint32_t left, uint32_t right) const {
    if (left == kOut) return right;
    if (right == kOut) return left;
    return ComesBefore(keys[right], keys[left]) ? right : left;
  }
  void Replay(uint32_t node) {
    for (node /= 2; node > 0; node /= 2) nodes[node] = Winner(nodes[2 * node], nodes[2 * node + 1]);
  }

  const Centroid* keys;
  uint32_t count;
  uint32_t leaves = 1;
  uint32_t* nodes = nullptr;
};
}  // namespace

void SceneObject::StartDeformProgram(const float* block) {
  if (deformProgramOn) {
    deformProgramOn = false;
    return;
  }
  for (int t = 0; t < FastTrigo::kTables; ++t) {
    deformWaveA[t] = block[3 * t];
    deformWaveB[t] = block[3 * t + 1];
    deformWaveKind[t] = block[3 * t + 2];
  }
  deformWaveStep = block[12];
  deformPhaseStep = block[13];
  deformAmplitudeStep = block[14];
  deformPhase = block[15];
  deformAmplitude = block[16];
  deformGrow = block[17];
  deformMode = block[kDeformBlockSize - 1];

  // The fold is switched on after the builds, so it shapes only the tables
  // of later starts.
  FastTrigo& wave = DeformWave();
  for (uint8_t t = 0; t < FastTrigo::kTables; ++t)
    wave.Build(deformWaveA[t], deformWaveB[t], t, CurveKind(deformWaveKind[t]));
  wave.EnableFold();
  wave.SetStep(Truncate(deformWaveStep));
  deformProgramOn = true;
  SortFacesByCentroid();
}

void SceneObject::StartHarmProgram(const int32_t* block) {
  if (harmProgramOn) {
    harmProgramOn = false;
    return;
  }
  harmLimit = static_cast<float>(block[kHarmBlockSize - 1]);
  for (int k = 0; k < 8; ++k) {
    harmExponents[k] = block[k];
    const int32_t* triple = block + 8 + 3 * k;
    harmOscillators[k].rising = triple[0] > 0;
    harmOscillators[k].upStep = triple[1];
    harmOscillators[k].downStep = triple[2];
  }
  // Kind 0 ignores its amplitudes: all four tables get the fixed curve.
  const int32_t* m = harmExponents;
  FastTrigo& wave = DeformWave();
  wave.BuildInt(m[0], m[2], 0, 0);
  wave.BuildInt(m[4], m[6], 1, 0);
  wave.BuildInt(m[1], m[3], 2, 0);
  wave.BuildInt(m[5], m[7], 3, 0);
  wave.EnableFold();
  wave.SetStep(1);
  harmProgramOn = true;
  if (faceCount > 0) {
    harmPhiStep = 3.141592654f / static_cast<float>(faceCount);
    harmThetaStep = 6.283185308f / static_cast<float>(faceCount);
  }
  SortFacesByCentroid();
}

// Puts the faces in the order a selection sort by ComesBefore leaves them:
// step i swaps face i with the first face at or after i that nothing after
// it comes before, so equal keys keep the order the swaps leave them in.
// A tournament tree over the positions finds that face in log n steps,
// since ComesBefore orders any keys without NaN; with a NaN, whose key no
// other comes before or after, the faces are scanned as the sort scans them.
void SceneObject::SortFacesByCentroid() {
  if (faceCount == 0 || !faces || !baseVertices) return;
  Centroid* centroids = new (std::nothrow) Centroid[faceCount];
  if (!centroids) return;
  bool anyNaN = false;
  for (uint32_t f = 0; f < faceCount; ++f) {
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (uint32_t v : faces[f].vertex)
      if (v < vertexCount)
        for (int j = 0; j < 3; ++j) sum[j] += baseVertices[v].position[j];
    centroids[f] = {sum[0] * kThird, sum[1] * kThird, sum[2] * kThird};
    anyNaN = anyNaN || centroids[f].x != centroids[f].x || centroids[f].z != centroids[f].z;
  }
  SelectionTree tree(centroids, faceCount);
  // With a NaN key, or no room for the tree, the faces are scanned.
  const bool scan = anyNaN || !tree.Build();
  for (uint32_t i = 0; i < faceCount; ++i) {
    const uint32_t best = scan ? ScanForFirst(centroids, i, faceCount) : tree.First();
    if (best != i) {
      std::swap(faces[i].vertex, faces[best].vertex);
      std::swap(faces[i].subMaterial, faces[best].subMaterial);
      for (uint32_t* corner : {faceTex0, faceTex1, faceTex2})
        if (corner) std::swap(corner[i], corner[best]);
      std::swap(centroids[i], centroids[best]);
      if (!scan) tree.Refresh(best);
    }
    if (!scan) tree.Remove(i);
  }
  delete[] centroids;
  ShapeChanged();
}

int Scene3D::StartObjectProgram(const char* objectName, const char* programName, const float* parameters) {
  if (!parameters || objectCount == 0 || !objectName || !programName) return 0;
  for (uint32_t i = 0; i < objectCount; ++i) {
    SceneObject& object = objects[i];
    if (!object.HasName(objectName)) continue;
    if (std::strcmp(programName, "R3_DEFORM_PRG") == 0) {
      object.StartDeformProgram(parameters);
      return static_cast<int>(objectCount);
    }
    if (std::strcmp(programName, "R3_HARM_PRG") == 0) {
      int32_t block[kHarmBlockSize];
      for (int k = 0; k < kHarmBlockSize; ++k) block[k] = Truncate(parameters[k]);
      object.StartHarmProgram(block);
      return static_cast<int>(objectCount);
    }
  }
  return static_cast<int>(objectCount);
}
