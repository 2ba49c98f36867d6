#pragma once
#include <cstdint>
#include <cstdio>

#include "engine/VKL_ByteReader.h"
#include "scene3d/VKL_Scene3D.h"

// Reads one V3D file into a scene, checking every count and index against
// the bytes the file holds and the scene's capacities. The first fault
// stops the read; Fault() then says what it was.
class V3DReader {
 public:
  // fileName names the file in notices.
  V3DReader(Scene3D& scene, FILE* file, const char* fileName);
  virtual ~V3DReader();

  bool Read();
  const char* Fault() const { return fault; }

 private:
  bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool Ended(const char* where, uint32_t index);
  bool Fits(uint64_t count, uint64_t bytesEach, const char* what, uint32_t index);
  bool ReadName(char* out, int capacity, bool signedLength, const char* what, uint32_t index);
  // Reads bytes (already known to be in the file) into the reusable block
  // buffer; null when that fails. Arrays are read a block at a time.
  const uint8_t* Block(uint64_t bytes);
  bool BlockMissing(const char* where, uint32_t index);  // false, with the fault
  void ReadPoint(float out[3]);      // converted to Y-up
  void ReadRawPoint(float out[3]);   // as stored
  // Last scene frame camera and light tracks must cover: the last the
  // update reads, max(frameCount - 2, 1), but at most frameCount, since a
  // light track holds frameCount + 1 keys (past a track's end the update
  // holds its last key).
  uint32_t LastFrame() const;
  bool CoversFrames(uint32_t keyCount, const char* what, uint32_t index);

  bool ReadHeader();
  bool ReadObject(SceneObject& o, uint32_t index);
  bool ReadObjectTracks(SceneObject& o, uint32_t index);
  bool ReadMaterial(SceneMaterial& m, uint32_t index);
  bool ReadTextureEntry(SceneMaterial& m, uint32_t materialIndex, int slot);
  bool CheckSubMaterials();
  bool FindCameras();
  bool ReadCamera(SceneCamera& c, uint32_t index);
  bool ReadLight(SceneLight& l, uint32_t index);
  bool ReadPath(BezierPath& p, uint32_t index);  // VKL_Bezier.cpp

  Scene3D& scene;
  ByteReader in;
  const char* fileName;
  uint32_t texturesUsed = 0;
  uint8_t* block = nullptr;
  uint64_t blockCapacity = 0;
  char fault[200] = {};
};
