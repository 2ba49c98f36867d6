#pragma once
// A small V3D scene written with the project's writer: a textured square
// facing a camera, lit by one light between them. File points are Z-up, so
// the camera at file (0, -10, 0) sits at (0, 0, 10) once loaded.
#include "textures/PictureFixtures.h"
#include "tools/authoring/V3DWriter.h"

inline V3DScene LitSquareScene(uint8_t r, uint8_t g, uint8_t b) {
  V3DScene s;
  s.frameCount = 10;
  V3DObject o;
  o.name = "Square01";
  o.vertices = {{-3, 0, -3}, {3, 0, -3}, {3, 0, 3}, {-3, 0, 3}};
  o.faces = {{0, 1, 2, 0}, {0, 2, 3, 0}};
  o.texVertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  o.faceTexIndices = {{0, 1, 2}, {0, 2, 3}};
  o.faceNormals = {{0, -1, 0}, {0, -1, 0}};
  o.vertexNormals = {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}};
  s.objects = {o};
  V3DMaterial m;
  m.diffuse = {1, 1, 1};
  m.texture.name = "square.jpg";
  m.texture.jpeg = SolidJpeg(8, 8, r, g, b);
  s.materials = {m};
  V3DCamera c;
  c.name = "Camera01";
  c.position = {0, -10, 0};
  s.cameras = {c};
  V3DLight l;
  l.position = {0, -8, 0};
  l.colour = {0.8f, 0.8f, 0.8f};
  s.lights = {l};
  return s;
}
