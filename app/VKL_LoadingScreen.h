#pragma once

// Blacks the window out and shows the loading picture from
// "escena/load.v2d" (its first picture as a band across the screen), then
// presents it. Needs the window's GL context current.
void ShowLoadingScreen(int screenWidth, int screenHeight);

// Draws the picture ShowLoadingScreen loaded again over a blacked-out
// screen, without presenting it.
void DrawLoadingScreen(int screenWidth, int screenHeight);
