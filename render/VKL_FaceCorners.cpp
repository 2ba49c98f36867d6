/*
 * Rebinds the texture slot mid-stream whenever a face's sub-material changes, restarting the
 * triangle batch.
 */
#include "render/VKL_FaceCorners.h"

#include "render/VKL_TextureUnits.h"

void SubMaterialBatch::Before(const MeshFace& face) {
  if (face.subMaterial == current_) return;
  // Binding a texture is not allowed inside glBegin/glEnd, so the open batch ends first.
  glEnd();
  current_ = face.subMaterial;
  if (selectUnit0_) SelectTextureUnit(GL_TEXTURE0_ARB);
  BindTextureSlot(object_, static_cast<int>(current_ & 255u));
  glBegin(GL_TRIANGLES);
}
