/*
 * Fills a Scene3D's raw arrays directly for the render tests, with cameras, objects built from
 * squares, lights, vertex colours and one-texel textures. AddObjects allocates objects and
 * materials and hands each object to BuildSquares, which lays out vertices, faces and texture
 * coordinates. AddSolidTexture issues GL calls, so it needs a current context, and it expects a
 * material from AddObjects and a texture-table entry the scene already provides.
 */
#include "render/RenderScenes.h"
#include "render/VKL_Renderer.h"

// With the camera 10 units away and a 90-degree field of view, tan 45° = 1, so the view at depth 0
// spans 20 units. On 64 pixels that is 3.2 pixels per unit.
void AddCameras(Scene3D& scene, uint32_t count) {
  scene.cameraCount = count;
  scene.cameras = new SceneCamera[count];
  for (uint32_t i = 0; i < count; ++i) {
    scene.cameras[i].position[2] = 10.0f;
    scene.cameras[i].fov = 90.0f;
  }
  scene.upVector[0] = 0.0f;
  scene.upVector[1] = 1.0f;
  scene.upVector[2] = 0.0f;
  scene.aspectRatio = 1.0f;
}

// Square s owns vertices 4s to 4s+3, texture vertices with the same indices, and faces 2s and
// 2s+1.
static void BuildSquares(SceneObject& o, const std::vector<Square>& squares) {
  const uint32_t n = static_cast<uint32_t>(squares.size());
  o.vertexCount = 4 * n;
  o.faceCount = 2 * n;
  o.texVertexCount = 4 * n;
  o.vertices = new MeshVertex[o.vertexCount];
  o.baseVertices = new MeshVertex[o.vertexCount];
  o.sourceVertices = new MeshVertex[o.vertexCount];
  o.faces = new MeshFace[o.faceCount];
  o.texU = new float[o.texVertexCount];
  o.texV = new float[o.texVertexCount];
  o.texW = new float[o.texVertexCount];
  o.faceTex0 = new uint32_t[o.faceCount];
  o.faceTex1 = new uint32_t[o.faceCount];
  o.faceTex2 = new uint32_t[o.faceCount];
  // The corners run counter-clockwise from the bottom left, so both triangles (0,1,2) and (0,2,3)
  // wind counter-clockwise as seen from the camera on +z.
  const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (uint32_t s = 0; s < n; ++s) {
    const Square& q = squares[s];
    for (int c = 0; c < 4; ++c) {
      MeshVertex& v = o.vertices[4 * s + c];
      v.position[0] = q.cx + q.half * corner[c][0];
      v.position[1] = q.cy + q.half * corner[c][1];
      v.position[2] = q.z;
      v.normal[2] = 1.0f;
      // The vertex, base and source arrays start out with identical copies of each corner.
      o.sourceVertices[4 * s + c] = o.baseVertices[4 * s + c] = v;
      // Texture coordinates map a corner in -1..1 to 0..1. For example, corner (1, -1) gets u 1
      // and v 0.
      o.texU[4 * s + c] = (corner[c][0] + 1) / 2;
      o.texV[4 * s + c] = (corner[c][1] + 1) / 2;
      o.texW[4 * s + c] = 0.0f;
    }
    const uint32_t faceCorners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int f = 0; f < 2; ++f) {
      MeshFace& face = o.faces[2 * s + f];
      for (int c = 0; c < 3; ++c) face.vertex[c] = 4 * s + faceCorners[f][c];
      face.subMaterial = q.subMaterial;
      face.normal[2] = 1.0f;
      // Texture vertices are laid out one per vertex, so a face's texture indices equal its vertex
      // indices.
      o.faceTex0[2 * s + f] = face.vertex[0];
      o.faceTex1[2 * s + f] = face.vertex[1];
      o.faceTex2[2 * s + f] = face.vertex[2];
    }
  }
}

void AddObjects(Scene3D& scene, const std::vector<std::vector<Square>>& objects) {
  const uint32_t n = static_cast<uint32_t>(objects.size());
  // There is one material per object, and object i uses material i.
  scene.objectCount = scene.materialCount = n;
  scene.objects = new SceneObject[n];
  scene.materials = new SceneMaterial[n];
  scene.drawOrder = new uint32_t[n];
  for (uint32_t i = 0; i < n; ++i) {
    SceneMaterial& m = scene.materials[i];
    for (int k = 0; k < 3; ++k) m.diffuse[k] = 1.0f;
    SceneObject& o = scene.objects[i];
    BuildSquares(o, objects[i]);
    o.materialIndex = i;
    o.material = &m;
    o.textureNames = scene.textureNames;
    o.useMaterial = false;
    scene.drawOrder[i] = i;
  }
}

void AddLights(Scene3D& scene, uint32_t count) {
  scene.lightCount = count;
  scene.lights = new SceneLight[count];
  for (uint32_t i = 0; i < count; ++i) {
    SceneLight& l = scene.lights[i];
    l.index = static_cast<int32_t>(i);
    // GL light enums are consecutive, so light i drives GL light i.
    l.glNumber = GL_LIGHT0 + static_cast<int32_t>(i);
    l.position[2] = 10.0f;
    for (int k = 0; k < 3; ++k) l.diffuse[k] = l.specular[k] = 1.0f;
  }
}

void SetVertexColours(SceneObject& object, float r, float g, float b, float a) {
  for (uint32_t i = 0; i < object.vertexCount; ++i) {
    float* c = object.vertices[i].color;
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
  }
}

void AddSolidTexture(Scene3D& scene, SceneMaterial& material, int slot, uint32_t entry, std::array<uint8_t, 3> rgb) {
  GLuint name = 0;
  gfx.GenTextures(1, &name);
  gfx.BindTexture(GL_TEXTURE_2D, name);
  // A 3-byte RGB row is not 4-byte aligned, so the unpack alignment must be 1. Nearest filtering
  // returns the single texel unmixed.
  gfx.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gfx.TexImage2D(GL_TEXTURE_2D, 0, 3, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  scene.textureNames[entry] = name;
  material.slots[slot].texture = entry;
}
