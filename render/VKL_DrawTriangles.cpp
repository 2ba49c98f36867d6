// The single-pass triangle variants: textured, sphere-mapped, material
// coloured and transparent, smooth (vertex normals) or flat (face normals).
#include <GL/gl.h>

#include "render/VKL_DrawVariants.h"
#include "render/VKL_FaceCorners.h"

void DrawTexturedSmooth(const SceneObject& object) {
  SubMaterialBatch batch(object);
  for (uint32_t i = 0; i < object.faceCount; ++i) {
    const MeshFace& face = object.faces[i];
    batch.Before(face);
    const float* first = VertexOf(object, face, 0).color;
    for (int c = 0; c < 3; ++c) {
      const MeshVertex& vertex = VertexOf(object, face, c);
      CornerTexCoords t = TexCoordsOf(object, i, c);
      glColor3f(first[0], first[1], first[2]);
      glNormal3fv(vertex.normal);
      glTexCoord2d(t.u, t.v);
      glVertex3fv(vertex.position);
    }
  }
}

void DrawTexturedFlat(const SceneObject& object) {
  SubMaterialBatch batch(object);
  for (uint32_t i = 0; i < object.faceCount; ++i) {
    const MeshFace& face = object.faces[i];
    batch.Before(face);
    const float* first = VertexOf(object, face, 0).color;
    glNormal3fv(face.normal);
    for (int c = 0; c < 3; ++c) {
      CornerTexCoords t = TexCoordsOf(object, i, c);
      glColor3f(first[0], first[1], first[2]);
      glTexCoord3f(t.u, t.v, t.w);
      glVertex3fv(VertexOf(object, face, c).position);
    }
  }
}

// Sends no colour: the object takes the colour last sent before it.
void DrawEnvSmooth(const SceneObject& object) {
  for (uint32_t i = 0; i < object.faceCount; ++i) {
    const MeshFace& face = object.faces[i];
    for (int c = 0; c < 3; ++c) {
      const MeshVertex& vertex = VertexOf(object, face, c);
      glNormal3fv(vertex.normal);
      glVertex3fv(vertex.position);
    }
  }
}

void DrawEnvColoured(const SceneObject& object) {
  for (uint32_t i = 0; i < object.faceCount; ++i) {
    const MeshFace& face = object.faces[i];
    const float* first = VertexOf(object, face, 0).color;
    for (int c = 0; c < 3; ++c) {
      const MeshVertex& vertex = VertexOf(object, face, c);
      glColor3f(first[0], first[1], first[2]);
      glNormal3fv(vertex.normal);
      glVertex3fv(vertex.position);
    }
  }
}

// The ambient components are truncated to whole numbers, so the colour is
// black unless a component is 1.0 or more.
void DrawMaterialColoured(const SceneObject& object) {
  const SceneMaterial& material = *object.material;
  float r = static_cast<float>(static_cast<int>(material.ambient[0]));
  float g = static_cast<float>(static_cast<int>(material.ambient[1]));
  float b = static_cast<float>(static_cast<int>(material.ambient[2]));
  for (uint32_t i = 0; i < object.faceCount; ++i) {
    const MeshFace& face = object.faces[i];
    for (int c = 0; c < 3; ++c) {
      const MeshVertex& vertex = VertexOf(object, face, c);
      glColor4f(r, g, b, material.opacity);
      glNormal3fv(vertex.normal);
      glVertex3fv(vertex.position);
    }
  }
}

void DrawTransparentSmooth(const SceneObject& object) {
  const SceneMaterial& material = *object.material;
  for (uint32_t i = 0; i < object.faceCount; ++i) {
    const MeshFace& face = object.faces[i];
    glNormal3fv(face.normal);
    for (int c = 0; c < 3; ++c) {
      CornerTexCoords t = TexCoordsOf(object, i, c);
      glColor4f(material.ambient[0], material.ambient[1], material.ambient[2], material.opacity);
      glTexCoord2d(t.u, t.v);
      glVertex3fv(VertexOf(object, face, c).position);
    }
  }
}

void DrawTransparentFlat(const SceneObject& object) {
  for (uint32_t i = 0; i < object.faceCount; ++i) {
    const MeshFace& face = object.faces[i];
    glNormal3fv(face.normal);
    for (int c = 0; c < 3; ++c) {
      const MeshVertex& vertex = VertexOf(object, face, c);
      CornerTexCoords t = TexCoordsOf(object, i, c);
      glColor4fv(vertex.color);
      glTexCoord2d(t.u, t.v);
      glVertex3fv(vertex.position);
    }
  }
}
