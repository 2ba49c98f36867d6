#pragma once
#include <cstdint>

#include "scene3d/VKL_SceneRecords.h"

class CornerArrays;
class FastTrigo;
class SceneMaterial;

// One mesh object of a scene: its vertices and faces (working, base and
// source copies), texture coordinates, per-frame keys and render settings.
class SceneObject {
 public:
  SceneObject();
  virtual ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  // Name rules of the lookups: exact (byte comparison), and exact or equal
  // in the first 8 characters.
  bool HasName(const char* text) const;
  bool MatchesName(const char* text) const;

  void SetSmoothShading(bool on) { smoothShading = on; }
  // Binds the material: vertex colours become its diffuse colour with alpha
  // 1, and faces of a material without sub-materials use slot 0.
  void BindMaterial(SceneMaterial* bound);
  void SetTextureNames(uint32_t* names) { textureNames = names; }

  // Probes the multitexture and register-combiner extensions and records
  // in multitextureReady whether two texture units are usable.
  void SetupGLExtensions();

  // Prepares a morph of this object toward target's current shape: whole
  // steps per vertex and axis. Objects with other vertex counts are not
  // prepared. The reference vertex is not used.
  void SetupMorph(int32_t referenceVertex, int32_t steps, SceneObject* target);
  // One morph step toward the target or back toward the base shape, while
  // the morph is prepared and active.
  void MorphStep();
  // The working vertex positions become the base positions.
  void RestoreMorph();

  // One update at the scene frame given: the running vertex programs, the
  // own clock, the tracks and the morph. sceneFrameCount is the owning
  // scene's frame count (the morph track holds sceneFrameCount + 1 frames).
  void ObjectUpdate(int32_t frame, int32_t sceneFrameCount);
  // Starts the deform program with the 19 values of block (wave amplitudes
  // and kinds, cursor step, phase step, then the per-update values), or
  // stops it when it runs. A start rebuilds the wave tables and sorts the
  // faces by centroid.
  void StartDeformProgram(const float* block);
  // Starts the harmonic program with 33 values (exponents, oscillators,
  // limit), or stops it when it runs. A start rebuilds the wave tables and
  // sorts the faces by centroid.
  void StartHarmProgram(const int32_t* block);
  // Puts the faces in ascending order of centroid z, ties in ascending x
  // (base vertex positions). Face normals stay with their array position.
  void SortFacesByCentroid();
  // The two vertex programs, one step each.
  void DeformProgramStep();
  void HarmProgramStep();
  bool HarmFieldKept(uint32_t pushed);
  // The wave tables of the deform program; made on first use.
  FastTrigo& DeformWave();

  // Named render properties not handled by the scene's SetObjectProperty.
  void SetObjectRenderProperty(const char* property, float value);

  // Every change to the vertices or the faces' order calls this, so the
  // arrays the scene pass draws from are built again before the next draw.
  void ShapeChanged() { ++shapeVersion; }

  float opacity = 1.0f;
  bool morphTowardTarget = false;
  SceneObject* morphTarget = nullptr;

  // Deform program (R3_DEFORM_PRG).
  float deformAmplitudeStep = 0.0f;
  float deformPhase = 0.0f;
  float deformAmplitude = 0.0f;
  float deformGrow = 0.0f;
  float deformMode = 0.0f;
  // Set-up values of the last start: amplitudes and curve kind of each wave
  // table, the cursor step and the phase step (stored only).
  float deformWaveA[4] = {};
  float deformWaveB[4] = {};
  float deformWaveKind[4] = {};
  float deformWaveStep = 0.0f;
  float deformPhaseStep = 0.0f;
  bool deformProgramOn = false;
  bool harmProgramOn = false;

  // Harmonic program (R3_HARM_PRG).
  int32_t harmExponents[8] = {};
  float harmLimit = 0.0f;
  HarmOscillator harmOscillators[8];
  float harmPhiStep = 0.0f;
  float harmThetaStep = 0.0f;
  // The field's vector at each face a step pushes (3 floats each), kept for
  // the exponents and face count it was worked out for: the field changes
  // only with them.
  float* harmField = nullptr;
  int32_t harmFieldExponents[8] = {};
  uint32_t harmFieldFaces = 0;

  int32_t bumpLightId = 0;
  float bumpLightVector[3] = {0.0f, 0.0f, 0.0f};
  int32_t bumpMode = -1;
  int32_t combineMode = 0;
  int32_t secondBlendMode = -1;
  bool morphActive = false;
  MorphVertex* morphSteps = nullptr;  // vertexCount entries
  bool* morphMoving = nullptr;        // vertexCount entries
  bool morphPrepared = false;
  bool ownClockEnabled = false;
  int32_t ownClockFrame = 0;
  bool twoSided = false;
  uint32_t* textureNames = nullptr;  // the owning scene's table
  char name[kObjectNameSize] = {};
  uint32_t vertexCount = 0;
  uint32_t faceCount = 0;
  float position[3] = {0.0f, 0.0f, 0.0f};
  AxisAngle rotation;
  float scale[3] = {1.0f, 1.0f, 1.0f};
  MeshVertex* vertices = nullptr;        // working copy, drawn
  MeshVertex* baseVertices = nullptr;    // undeformed shape
  MeshVertex* sourceVertices = nullptr;  // as read, world space
  MeshFace* faces = nullptr;
  int32_t renderType = 3;
  int32_t fillerType = 20;
  int32_t shaderType = 100;
  int32_t transpType = 301;
  int32_t blendMode = -1;
  int32_t effect1 = 0;
  int32_t effect0 = 0;
  float layerAlpha0 = -1.0f;
  float layerAlpha1 = -1.0f;
  int32_t orientType = 0;
  bool usesMask = false;
  bool hidden = false;
  uint32_t materialIndex = 0;
  bool smoothShading = false;
  SceneMaterial* material = nullptr;
  uint32_t texVertexCount = 0;
  float* texU = nullptr;
  float* texV = nullptr;
  float* texW = nullptr;
  uint32_t* faceTex0 = nullptr;
  uint32_t* faceTex1 = nullptr;
  uint32_t* faceTex2 = nullptr;
  FrameKey* keys = nullptr;  // frameCount + 3 entries when any track is present
  uint32_t posAnimated = 0;
  uint32_t rotAnimated = 0;
  uint32_t scaleAnimated = 0;
  uint32_t morphAnimated = 0;
  uint32_t scaleKeyCount = 0;
  uint32_t rotKeyCount = 0;
  uint32_t posKeyCount = 0;
  bool multitextureReady = false;
  uint8_t detailBlend = 53;
  float detailAlpha = 0.4f;
  int32_t matRange = 1;
  float lineWidth = 1.0f;
  // Made on first use, so objects without a deform program carry no tables.
  FastTrigo* deformWave = nullptr;
  bool ownClockLoops = false;
  AxisAngle firstRotation;
  bool useMaterial = true;
  int32_t ownClockEnd = 0;
  int32_t ownClockStart = 0;

  // Storage of all morph blocks; keys[f].morph point into it.
  MorphVertex* morphBlocks = nullptr;

  uint32_t shapeVersion = 0;
  // The per-corner arrays of the scene pass; made when first drawn.
  CornerArrays* cornerArrays = nullptr;
};
