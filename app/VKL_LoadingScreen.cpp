#include "app/VKL_LoadingScreen.h"

#include "platform/VKL_GL.h"

#include "fx2d/VKL_Layer2D.h"
#include "platform/VKL_Display.h"

static Layer2D loadingLayer;

void ShowLoadingScreen(int screenWidth, int screenHeight) {
  loadingLayer.Init(screenWidth, screenHeight, 16);
  loadingLayer.Load("escena/load.v2d");
  loadingLayer.SetOpacity(1.0f, 0);
  loadingLayer.SetOpacity(1.0f, 1);
  loadingLayer.SetSize(screenWidth, screenHeight / 3, 0);
  loadingLayer.SetPosition(0, screenHeight / 2, 0, 0);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, screenWidth, 0, screenHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  // Black out the whole screen.
  glBegin(GL_QUADS);
  glColor4f(0, 0, 0, 0);
  glVertex3i(0, 0, 0);
  glVertex3i(screenWidth, 0, 0);
  glVertex3i(screenWidth, screenHeight, 0);
  glVertex3i(0, screenHeight, 0);
  glEnd();

  loadingLayer.Draw();
  DisplaySwapBuffers();
}
