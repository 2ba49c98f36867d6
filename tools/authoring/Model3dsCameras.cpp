/*
 * Loads a whole 3DS file, within a size limit, and walks its nested chunks. Each chunk has a
 * 2-byte id and a 4-byte length that includes that 6-byte header. Camera records under editor
 * objects are collected by object name. Keyframer target nodes then give their position tracks to
 * cameras already found with the same name. TargetAt interpolates those keys linearly.
 */
#include "tools/authoring/Model3dsCameras.h"

#include <cstdio>
#include <cstring>

#include "platform/VKL_RegularFile.h"

namespace {

constexpr uint16_t kMain = 0x4D4D, kEditor = 0x3D3D, kObject = 0x4000, kCamera = 0x4700;
constexpr long long kMax3dsFileBytes = 1ll << 30;
constexpr uint16_t kKeyframer = 0xB000, kTargetNode = 0xB004, kNodeHeader = 0xB010, kPositionTrack = 0xB020;

// A bounded little-endian cursor over the file's bytes.
struct Cursor {
  const uint8_t* at;
  const uint8_t* end;
  bool Has(size_t n) const { return static_cast<size_t>(end - at) >= n; }
  template <typename T>
  T Read() {
    T v{};
    // A short read moves the cursor to the end and returns zero, so every later read fails as
    // well.
    if (!Has(sizeof v)) {
      at = end;
      return v;
    }
    std::memcpy(&v, at, sizeof v);
    at += sizeof v;
    return v;
  }
  aiVector3D Point() {
    const float x = Read<float>(), y = Read<float>(), z = Read<float>();
    return aiVector3D(x, y, z);
  }
  std::string Text() {
    std::string s;
    while (at < end && *at) s += static_cast<char>(*at++);
    if (at < end) ++at;
    return s;
  }
};

// Calls visit(id, body) for each chunk inside [at, end).
template <typename Visit>
void Chunks(const uint8_t* at, const uint8_t* end, Visit visit) {
  while (end - at >= 6) {
    uint16_t id;
    uint32_t length;
    std::memcpy(&id, at, 2);
    std::memcpy(&length, at + 2, 4);
    // A length below 6 or past the end stops the walk at this level; a length of 6 is a chunk with
    // an empty body.
    if (length < 6 || length > static_cast<size_t>(end - at)) return;
    visit(id, Cursor{at + 6, at + length});
    at += length;
  }
}

std::vector<std::pair<double, aiVector3D>> PositionKeys(Cursor c) {
  std::vector<std::pair<double, aiVector3D>> keys;
  // Skips a 16-bit and two 32-bit fields before the key count.
  c.Read<uint16_t>();
  c.Read<uint32_t>();
  c.Read<uint32_t>();
  const uint32_t count = c.Read<uint32_t>();
  // Has(6) covers the frame number and the spline flags.
  for (uint32_t i = 0; i < count && c.Has(6); ++i) {
    const double frame = c.Read<int32_t>();
    const uint16_t spline = c.Read<uint16_t>();
    // Each of the low five flag bits that is set adds one float to skip.
    for (int bit = 0; bit < 5; ++bit)
      if (spline & (1 << bit)) c.Read<float>();
    if (!c.Has(12)) break;
    keys.emplace_back(frame, c.Point());
  }
  return keys;
}

}  // namespace

std::map<std::string, Camera3ds> Read3dsCameras(const std::string& path) {
  std::map<std::string, Camera3ds> cameras;
  std::vector<uint8_t> bytes;
  if (FILE* file = OpenRegularFile(path.c_str(), kMax3dsFileBytes, nullptr)) {
    // A file that cannot be opened leaves the bytes empty, so no chunk is read and the map comes
    // back empty.
    uint8_t block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) bytes.insert(bytes.end(), block, block + n);
    std::fclose(file);
  }
  const uint8_t* begin = bytes.data();
  Chunks(begin, begin + bytes.size(), [&](uint16_t id, Cursor main) {
    if (id != kMain) return;
    Chunks(main.at, main.end, [&](uint16_t id, Cursor part) {
      if (id == kEditor) {
        Chunks(part.at, part.end, [&](uint16_t id, Cursor object) {
          if (id != kObject) return;
          // Text advances object.at past the name, so the walk below starts at the object's
          // sub-chunks.
          const std::string name = object.Text();
          Chunks(object.at, object.end, [&](uint16_t id, Cursor c) {
            // 32 bytes hold two points of 12 bytes each and two floats.
            if (id != kCamera || !c.Has(32)) return;
            Camera3ds& camera = cameras[name];
            camera.position = c.Point();
            camera.target = c.Point();
            camera.bankDegrees = c.Read<float>();
            camera.lensMm = c.Read<float>();
          });
        });
      } else if (id == kKeyframer) {
        Chunks(part.at, part.end, [&](uint16_t id, Cursor node) {
          if (id != kTargetNode) return;
          std::string name;
          std::vector<std::pair<double, aiVector3D>> keys;
          Chunks(node.at, node.end, [&](uint16_t id, Cursor c) {
            if (id == kNodeHeader) name = c.Text();
            if (id == kPositionTrack) keys = PositionKeys(c);
          });
          // Tracks only join cameras found earlier, so an editor chunk must precede the keyframer;
          // tracks whose names match no camera are dropped.
          if (cameras.count(name)) cameras[name].targetKeys = keys;
        });
      }
    });
  });
  return cameras;
}

aiVector3D TargetAt(const Camera3ds& camera, double frame) {
  const auto& k = camera.targetKeys;
  if (k.empty()) return camera.target;
  // Frames before the first key take its point, and frames after the last take the last.
  if (frame <= k.front().first) return k.front().second;
  for (size_t i = 0; i + 1 < k.size(); ++i)
    if (frame < k[i + 1].first) {
      const double span = k[i + 1].first - k[i].first;
      // With keys at frames 0 and 10, frame 5 gives t = 0.5, the midpoint; a zero span yields the
      // earlier key.
      const float t = span > 0 ? static_cast<float>((frame - k[i].first) / span) : 0.0f;
      return k[i].second + (k[i + 1].second - k[i].second) * t;
    }
  return k.back().second;
}
