// The object as a camera-facing square at its pivot, textured with slot 0
// (and slot 1 as a multiplying mask).
#include "render/VKL_Renderer.h"

#include <cmath>
#include <cstdlib>

#include "render/VKL_DrawVariants.h"
#include "render/VKL_TextureSlots.h"

namespace {

// Half the square's side: the difference of the truncated magnitudes of
// the third coordinates of the first two source vertices.
int HalfSize(const SceneObject& object) {
  if (object.vertexCount < 2 || !object.sourceVertices) return 0;
  int z0 = std::abs(static_cast<int>(object.sourceVertices[0].position[2]));
  int z1 = std::abs(static_cast<int>(object.sourceVertices[1].position[2]));
  return std::abs(z0 - z1);
}

void DrawSquare(float h) {
  gfx.Begin(GL_QUADS);
  gfx.TexCoord2f(0.0f, 1.0f);
  gfx.Vertex3f(-h, h, 0.0f);
  gfx.TexCoord2f(1.0f, 1.0f);
  gfx.Vertex3f(h, h, 0.0f);
  gfx.TexCoord2f(1.0f, 0.0f);
  gfx.Vertex3f(h, -h, 0.0f);
  gfx.TexCoord2f(0.0f, 0.0f);
  gfx.Vertex3f(-h, -h, 0.0f);
  gfx.End();
}

// Moves to the object's pivot in eye space with no rotation left.
void LoadPivotInEyeSpace(const SceneObject& object) {
  GLfloat m[16];
  gfx.GetFloatv(GL_MODELVIEW_MATRIX, m);
  const float* p = object.position;
  float eye[3];
  for (int r = 0; r < 3; ++r) eye[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
  gfx.LoadIdentity();
  gfx.Translatef(eye[0], eye[1], eye[2]);
}

}  // namespace

void DrawBillboard(const SceneObject& object) {
  gfx.Disable(GL_CULL_FACE);
  gfx.PushAttrib(GL_LIGHTING_BIT);
  gfx.Disable(GL_LIGHTING);
  gfx.Disable(GL_COLOR_MATERIAL);
  gfx.Disable(GL_DEPTH_TEST);
  gfx.DepthMask(GL_FALSE);

  gfx.PushMatrix();
  LoadPivotInEyeSpace(object);
  gfx.Enable(GL_TEXTURE_2D);
  if (object.scaleAnimated == 1) gfx.Scalef(object.scale[0], object.scale[1], object.scale[2]);
  float h = static_cast<float>(HalfSize(object));

  gfx.Enable(GL_BLEND);
  if (object.usesMask && object.material && object.material->subMaterialCount > 0) {
    gfx.BlendFunc(GL_DST_COLOR, GL_ZERO);
    BindTextureSlot(object, 1);
    gfx.Color4f(1.0f, 1.0f, 1.0f, 0.4f);
    DrawSquare(h);
    gfx.BlendFunc(GL_ONE, GL_ONE);
    BindTextureSlot(object, 0);
    gfx.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawSquare(h);
  } else {
    gfx.BlendFunc(GL_SRC_ALPHA, GL_ONE);
    BindTextureSlot(object, 0);
    gfx.Color4f(1.0f, 1.0f, 1.0f, object.opacity);
    DrawSquare(h);
  }

  gfx.DepthMask(GL_TRUE);
  gfx.Enable(GL_COLOR_MATERIAL);
  gfx.Enable(GL_LIGHTING);
  gfx.PopAttrib();
  gfx.PopMatrix();
}
