/*
 * Keeps one 2D layer loaded from the loading picture, so the screen can be drawn and presented
 * once, then redrawn by DrawLoadingScreen without reloading.
 */
#include "app/VKL_LoadingScreen.h"

#include "render/VKL_Renderer.h"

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
  DrawLoadingScreen(screenWidth, screenHeight);
  DisplaySwapBuffers();
}

void DrawLoadingScreen(int screenWidth, int screenHeight) {
  gfx.MatrixMode(GL_PROJECTION);
  gfx.LoadIdentity();
  // Sets up pixel coordinates with the origin at the bottom left, matching the whole-screen quad
  // below.
  gfx.Ortho(0, screenWidth, 0, screenHeight, -1, 1);
  gfx.MatrixMode(GL_MODELVIEW);
  gfx.LoadIdentity();

  // Black out the whole screen.
  gfx.Begin(GL_QUADS);
  gfx.Color4f(0, 0, 0, 0);
  gfx.Vertex3i(0, 0, 0);
  gfx.Vertex3i(screenWidth, 0, 0);
  gfx.Vertex3i(screenWidth, screenHeight, 0);
  gfx.Vertex3i(0, screenHeight, 0);
  gfx.End();

  loadingLayer.Draw();
}
