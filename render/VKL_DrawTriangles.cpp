// The single-pass triangle variants: textured, sphere-mapped, material
// coloured and transparent, smooth (vertex normals) or flat (face normals).
#include "render/VKL_CornerArrays.h"
#include "render/VKL_DrawVariants.h"

// Batching by sub-material rebinds each face's texture slot from the first change of sub-material
// on, as the header describes.
void DrawTexturedSmooth(SceneObject& object, GLenum primitive) {
  CornerPass pass;
  pass.colours = CornerDataOf(object, CornerData::kFirstColours);
  pass.normals = CornerDataOf(object, CornerData::kVertexNormals);
  pass.texCoords = CornerDataOf(object, CornerData::kTexCoords);
  DrawCornerPass(object, pass, primitive, Batching::kSubMaterial);
}

void DrawTexturedFlat(SceneObject& object, GLenum primitive) {
  CornerPass pass;
  pass.colours = CornerDataOf(object, CornerData::kFirstColours);
  pass.normals = CornerDataOf(object, CornerData::kFaceNormals);
  pass.texCoords = CornerDataOf(object, CornerData::kTexCoords);
  // Sets the texture coordinate size to 3, so u, v and w are sent per corner; the smooth variant
  // leaves CornerPass's default.
  pass.texSize = 3;
  DrawCornerPass(object, pass, primitive, Batching::kSubMaterial);
}

// Sends no colour: the object takes the colour last sent before it.
void DrawEnvSmooth(SceneObject& object, GLenum primitive) {
  CornerPass pass;
  pass.normals = CornerDataOf(object, CornerData::kVertexNormals);
  // Batching::kNone keeps whatever texture was bound before the pass for every face.
  DrawCornerPass(object, pass, primitive, Batching::kNone);
}

void DrawEnvColoured(SceneObject& object, GLenum primitive) {
  CornerPass pass;
  pass.colours = CornerDataOf(object, CornerData::kFirstColours);
  pass.normals = CornerDataOf(object, CornerData::kVertexNormals);
  DrawCornerPass(object, pass, primitive, Batching::kNone);
}

// The ambient components are truncated to whole numbers, so the colour is
// black unless a component is 1.0 or more.
void DrawMaterialColoured(SceneObject& object, GLenum primitive) {
  const SceneMaterial& material = *object.material;
  CornerPass pass;
  // For example, an ambient component of 0.8 becomes 0 and 1.2 becomes 1, while the opacity is
  // sent untruncated as alpha.
  pass.colours = SameColourOf(object, static_cast<float>(static_cast<int>(material.ambient[0])),
                              static_cast<float>(static_cast<int>(material.ambient[1])),
                              static_cast<float>(static_cast<int>(material.ambient[2])), material.opacity);
  pass.normals = CornerDataOf(object, CornerData::kVertexNormals);
  DrawCornerPass(object, pass, primitive, Batching::kNone);
}

void DrawTransparentSmooth(SceneObject& object, GLenum primitive) {
  const SceneMaterial& material = *object.material;
  CornerPass pass;
  // Every corner takes the material's ambient colour with its opacity as alpha, and the normals
  // are per face despite the variant's name.
  pass.colours = SameColourOf(object, material.ambient[0], material.ambient[1], material.ambient[2], material.opacity);
  pass.normals = CornerDataOf(object, CornerData::kFaceNormals);
  pass.texCoords = CornerDataOf(object, CornerData::kTexCoords);
  DrawCornerPass(object, pass, primitive, Batching::kNone);
}

void DrawTransparentFlat(SceneObject& object, GLenum primitive) {
  CornerPass pass;
  // Each corner carries its own colour, unlike the smooth variant's single material colour.
  pass.colours = CornerDataOf(object, CornerData::kOwnColours);
  pass.normals = CornerDataOf(object, CornerData::kFaceNormals);
  pass.texCoords = CornerDataOf(object, CornerData::kTexCoords);
  DrawCornerPass(object, pass, primitive, Batching::kNone);
}
