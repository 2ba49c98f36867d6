// The scene pass on a 100 000-triangle object (a lit, textured, smooth
// shaded 250 x 200 grid of quads) with two lights, drawn into 512 x 512,
// beside its floor: the same triangles with the same GL state drawn by bare
// glDrawArrays calls from arrays built once (client-side arrays, and buffer
// objects), with no engine code in the frame.
#include "platform/VKL_GL.h"
#include <benchmark/benchmark.h>


#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/VKL_Display.h"
#include "render/VKL_Lights.h"
#include "render/VKL_ScenePass.h"
#include "scene3d/VKL_Scene3D.h"

namespace {

constexpr int kColumns = 250;
constexpr int kRows = 200;  // 2 x 250 x 200 = 100 000 triangles

// Fills o with a (kColumns + 1) x (kRows + 1) grid, 251 x 201 = 50 451 vertices, and two faces per
// cell; each face's texture indices are its vertex indices, which works because texVertexCount
// equals vertexCount.
void BuildGrid(SceneObject& o) {
  const int vx = kColumns + 1, vy = kRows + 1;
  o.vertexCount = vx * vy;
  o.faceCount = 2 * kColumns * kRows;
  o.texVertexCount = o.vertexCount;
  o.vertices = new MeshVertex[o.vertexCount];
  o.faces = new MeshFace[o.faceCount];
  o.texU = new float[o.vertexCount];
  o.texV = new float[o.vertexCount];
  o.texW = new float[o.vertexCount];
  o.faceTex0 = new uint32_t[o.faceCount];
  o.faceTex1 = new uint32_t[o.faceCount];
  o.faceTex2 = new uint32_t[o.faceCount];
  for (int y = 0; y < vy; ++y) {
    for (int x = 0; x < vx; ++x) {
      const int i = y * vx + x;
      MeshVertex& v = o.vertices[i];
      // x spans -50 to 50 and y spans -40 to 40; z is a wave of amplitude 3, while only normal[2]
      // is written, set to 1.
      const float px = -50.0f + 100.0f * x / kColumns, py = -40.0f + 80.0f * y / kRows;
      v.position[0] = px;
      v.position[1] = py;
      v.position[2] = 3.0f * std::sin(px * 0.2f) * std::cos(py * 0.2f);
      v.normal[2] = 1.0f;
      o.texU[i] = static_cast<float>(x) / kColumns;
      o.texV[i] = static_cast<float>(y) / kRows;
      o.texW[i] = 0.0f;
    }
  }
  uint32_t f = 0;
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      // a is a cell's lower-left corner, b its right neighbour, c the corner above b and d the one
      // above a; for the first cell a = 0, b = 1, c = 252 and d = 251.
      const uint32_t a = y * vx + x, b = a + 1, c = a + vx + 1, d = a + vx;
      // Both triangles share the diagonal a-c and wind the same way, a-b-c then a-c-d.
      const uint32_t corners[2][3] = {{a, b, c}, {a, c, d}};
      for (const auto& k : corners) {
        MeshFace& face = o.faces[f];
        for (int n = 0; n < 3; ++n) face.vertex[n] = k[n];
        face.normal[2] = 1.0f;
        o.faceTex0[f] = k[0];
        o.faceTex1[f] = k[1];
        o.faceTex2[f] = k[2];
        ++f;
      }
    }
  }
}

// Builds by hand the scene both benchmarks draw: one camera, one material, the grid object, one 64
// x 64 texture and two lights, then sets the 512 x 512 viewport and activates the scene state, so
// a context must be current.
void BuildScene(Scene3D& scene) {
  scene.cameraCount = 1;
  scene.cameras = new SceneCamera[1];
  // The camera sits at (0, -60, 60), off the grid's side and above its plane.
  scene.cameras[0].position[1] = -60.0f;
  scene.cameras[0].position[2] = 60.0f;
  scene.cameras[0].fov = 60.0f;
  scene.upVector[1] = 1.0f;
  scene.upVector[2] = 0.0f;

  scene.materialCount = scene.objectCount = 1;
  scene.materials = new SceneMaterial[1];
  scene.objects = new SceneObject[1];
  scene.drawOrder = new uint32_t[1]{0};
  SceneMaterial& m = scene.materials[0];
  for (int k = 0; k < 3; ++k) m.diffuse[k] = m.ambient[k] = 0.8f;
  SceneObject& o = scene.objects[0];
  BuildGrid(o);
  o.material = &m;
  o.textureNames = scene.textureNames;

  std::vector<uint8_t> pixels(64 * 64 * 3);
  // A fixed byte pattern for the texels, the same on every run.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 37) & 255);
  glGenTextures(1, &scene.textureNames[0]);
  glBindTexture(GL_TEXTURE_2D, scene.textureNames[0]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  // Alignment 1 makes the upload read rows packed; 64 RGB texels give 192-byte rows.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

  scene.lightCount = 2;
  scene.lights = new SceneLight[2];
  for (int i = 0; i < 2; ++i) {
    SceneLight& l = scene.lights[i];
    l.index = i;
    l.glNumber = GL_LIGHT0 + i;
    // One light on each side of the grid, at x = -40 and x = 40, 30 above its plane, each switched
    // on as it is set up.
    l.position[0] = i == 0 ? -40.0f : 40.0f;
    l.position[2] = 30.0f;
    for (int k = 0; k < 3; ++k) l.diffuse[k] = l.specular[k] = 0.7f;
    SwitchLight(l, true);
  }
  SetViewport(scene, 0, 0, 512.0f, 512.0f, 32);
  scene.ActivateSceneState();
}

bool OpenContext(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!DisplayVideoInit() || !DisplayCreateWindow("bench", 512, 512, false) || !DisplayCreateContext(32) ||
      !DisplayMakeWindowCurrent()) {
    state.SkipWithError("no GL context");
    return false;
  }
  glViewport(0, 0, 512, 512);
  return true;
}

// What the textured smooth variant sends per corner: position, vertex
// normal, the face's first vertex colour and (u, v).
struct FloorArrays {
  std::vector<float> positions, normals, colours, texCoords;
};

// Expands the indexed mesh into unindexed corners: 100 000 faces give 300 000 corners, so 900 000
// position and 900 000 normal floats, 1 200 000 colour floats and 600 000 texture floats.
FloorArrays BuildFloorArrays(const SceneObject& o) {
  FloorArrays a;
  for (uint32_t i = 0; i < o.faceCount; ++i) {
    const MeshFace& face = o.faces[i];
    const uint32_t* tex[3] = {o.faceTex0, o.faceTex1, o.faceTex2};
    for (int c = 0; c < 3; ++c) {
      const MeshVertex& v = o.vertices[face.vertex[c]];
      a.positions.insert(a.positions.end(), v.position, v.position + 3);
      a.normals.insert(a.normals.end(), v.normal, v.normal + 3);
      // All three corners of a face take the colour of its first vertex, with alpha 1.
      const float* first = o.vertices[face.vertex[0]].color;
      a.colours.insert(a.colours.end(), {first[0], first[1], first[2], 1.0f});
      // Corner c of face i reads its texture vertex from faceTex0, faceTex1 or faceTex2 at index
      // i.
      a.texCoords.insert(a.texCoords.end(), {o.texU[tex[c][i]], o.texV[tex[c][i]]});
    }
  }
  return a;
}

// Rebuilds the modelview from identity, so the camera transform does not pile up over iterations.
void CameraView(const Scene3D& scene) {
  const SceneCamera& c = scene.cameras[0];
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(c.position[0], c.position[1], c.position[2], c.target[0], c.target[1], c.target[2], scene.upVector[0],
            scene.upVector[1], scene.upVector[2]);
}

void BM_ScenePassFloor(benchmark::State& state) {
  // Argument 1 uploads the arrays into four buffer objects; 0 draws from the client-side vectors.
  const bool buffers = state.range(0) == 1;
  if (!OpenContext(state)) return;
  {
    Scene3D scene;
    BuildScene(scene);
    // One pass of the engine leaves the state every frame of the floor
    // draws with: projection, lights (placed under the camera), material,
    // texture, depth and culling.
    scene.DrawScene();
    FloorArrays a = BuildFloorArrays(scene.objects[0]);
    const GLsizei corners = static_cast<GLsizei>(a.positions.size() / 3);
    const std::vector<float>* arrays[4] = {&a.positions, &a.normals, &a.colours, &a.texCoords};
    const void* pointers[4];
    GLuint names[4] = {};
    auto gen = reinterpret_cast<PFNGLGENBUFFERSPROC>(DisplayGetProcAddress("glGenBuffers"));
    auto bind = reinterpret_cast<PFNGLBINDBUFFERPROC>(DisplayGetProcAddress("glBindBuffer"));
    auto data = reinterpret_cast<PFNGLBUFFERDATAPROC>(DisplayGetProcAddress("glBufferData"));
    // The buffer entry points are fetched in both modes but called only when buffers is set.
    if (buffers) gen(4, names);
    for (int k = 0; k < 4; ++k) {
      pointers[k] = arrays[k]->data();
      if (!buffers) continue;
      bind(GL_ARRAY_BUFFER, names[k]);
      data(GL_ARRAY_BUFFER, arrays[k]->size() * sizeof(float), arrays[k]->data(), GL_STATIC_DRAW);
      // With a buffer bound, a null pointer is an offset of zero into that buffer.
      pointers[k] = nullptr;
    }
    for (auto _ : state) {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      CameraView(scene);
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_NORMAL_ARRAY);
      glEnableClientState(GL_COLOR_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      // Each pointer call takes the buffer bound at that moment, so each array's buffer is bound
      // just before its call; unbinding afterwards keeps later client-side pointers from being
      // read as buffer offsets.
      if (buffers) bind(GL_ARRAY_BUFFER, names[0]);
      glVertexPointer(3, GL_FLOAT, 0, pointers[0]);
      if (buffers) bind(GL_ARRAY_BUFFER, names[1]);
      glNormalPointer(GL_FLOAT, 0, pointers[1]);
      if (buffers) bind(GL_ARRAY_BUFFER, names[2]);
      glColorPointer(4, GL_FLOAT, 0, pointers[2]);
      if (buffers) bind(GL_ARRAY_BUFFER, names[3]);
      glTexCoordPointer(2, GL_FLOAT, 0, pointers[3]);
      if (buffers) bind(GL_ARRAY_BUFFER, 0);
      glDrawArrays(GL_TRIANGLES, 0, corners);
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_NORMAL_ARRAY);
      glDisableClientState(GL_COLOR_ARRAY);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      // glFinish keeps the GPU's work inside the timed iteration.
      glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  }
  DisplayDestroyWindow();
}

void BM_ScenePass100kTriangles(benchmark::State& state) {
  if (!OpenContext(state)) return;
  {
    Scene3D scene;
    BuildScene(scene);
    for (auto _ : state) {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      // The engine draws the scene itself each frame, the figure the floor above is compared
      // against.
      scene.DrawScene();
      glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = 2.0 * kColumns * kRows;
  }
  DisplayDestroyWindow();
}

}  // namespace

// Process CPU time counts every thread of the process, reported beside the real time.
BENCHMARK(BM_ScenePass100kTriangles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ScenePassFloor)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("buffers")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

BENCHMARK_MAIN();
