#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Reads the presented frame from the window and writes it as the next PNG
// of the capture folder.
struct FrameGrabber {
  std::string folder;
  int width = 0;
  int height = 0;
  int next = 0;
  bool presented = false;
  bool failed = false;
  std::vector<uint8_t> pixels;

  // The main loop's after-present hook; `self` is the FrameGrabber.
  static void AfterPresent(void* self) { static_cast<FrameGrabber*>(self)->Grab(); }
  void Grab();
};
