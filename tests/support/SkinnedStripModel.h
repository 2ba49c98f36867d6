#pragma once
// A small skinned glTF model, shared by the import tests and the fuzzer's
// seeds: a strip of two quads standing on the XY plane, skinned to a hip
// (lower quad) and a knee one unit up (upper quad); the knee turns 90
// degrees about Z over one second.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace skinned_strip {

// Values appended to a byte string as the machine (little-endian) holds them.
template <typename T>
void Put(std::string& bytes, std::initializer_list<T> values) {
  for (T v : values) bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace skinned_strip

// The strip's buffer, 408 bytes.
inline std::string SkinnedStripBuffer() {
  using skinned_strip::Put;
  std::string bin;
  Put<float>(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 2, 0, 1, 2, 0});                       // positions, 72 bytes
  Put<uint16_t>(bin, {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4});                                      // indices, 24
  Put<uint16_t>(bin, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});  // joints, 48
  for (int v = 0; v < 6; ++v) Put<float>(bin, {1, 0, 0, 0});                                     // weights, 96
  Put<float>(bin, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});                             // hip's inverse bind
  Put<float>(bin, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1});                            // knee's, 128 in all
  Put<float>(bin, {0, 1});                                                                       // key times, 8
  Put<float>(bin, {0, 0, 0, 1, 0, 0, 0.7071068f, 0.7071068f});                                   // turns, 32
  return bin;
}

// The strip's glTF text, its buffer at `bufferUri` (a file name or a data URI).
inline std::string SkinnedStripGltfText(const std::string& bufferUri) {
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1]}],
  "nodes": [{"name": "Strip", "mesh": 0, "skin": 0}, {"name": "Hip", "children": [2]},
            {"name": "Knee", "translation": [0, 1, 0]}],
  "skins": [{"joints": [1, 2], "inverseBindMatrices": 4}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 2, "WEIGHTS_0": 3}, "indices": 1}]}],
  "buffers": [{"byteLength": 408, "uri": ")" +
         bufferUri + R"("}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 72}, {"buffer": 0, "byteOffset": 72, "byteLength": 24},
                  {"buffer": 0, "byteOffset": 96, "byteLength": 48}, {"buffer": 0, "byteOffset": 144, "byteLength": 96},
                  {"buffer": 0, "byteOffset": 240, "byteLength": 128}, {"buffer": 0, "byteOffset": 368, "byteLength": 8},
                  {"buffer": 0, "byteOffset": 376, "byteLength": 32}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 6, "type": "VEC3", "min": [0, 0, 0], "max": [1, 2, 0]},
                {"bufferView": 1, "componentType": 5123, "count": 12, "type": "SCALAR"},
                {"bufferView": 2, "componentType": 5123, "count": 6, "type": "VEC4"},
                {"bufferView": 3, "componentType": 5126, "count": 6, "type": "VEC4"},
                {"bufferView": 4, "componentType": 5126, "count": 2, "type": "MAT4"},
                {"bufferView": 5, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
                {"bufferView": 6, "componentType": 5126, "count": 2, "type": "VEC4"}],
  "animations": [{"samplers": [{"input": 5, "output": 6}],
                  "channels": [{"sampler": 0, "target": {"node": 2, "path": "rotation"}}]}]})";
}
