#pragma once

// What the setup dialog (or the command line) chose.
struct SetupOptions {
  int resolutionIndex = 1;
  int colorBits = 32;
  bool fullScreen = true;
  bool showLoop = false;
  bool lowChips = false;
  bool detailMaps = true;
};

struct Resolution {
  int controlId;
  const char* label;
  int width;
  int height;
  bool visible;
};

// The dialog's resolution table, indexed by SetupOptions::resolutionIndex.
constexpr int kResolutionCount = 6;
extern const Resolution kResolutions[kResolutionCount];
