#pragma once
#include <cstdint>
#include <string>

#include "app/VKL_SetupOptions.h"
#include "engine/VKL_DemoEngine.h"

// How start-up built the show, so that it can be built again: the engine as
// it stands right after the build (configuration read, scenes loaded and
// tuned, scenes warmed up), before the music starts and the first frame.
struct ShowBuild {
  SetupOptions options;
  int width = 0;
  int height = 0;
  int placeX = 0;  // where the composite puts the frame on the window
  int placeY = 0;
  uint32_t randomState = 1;  // the random generator's state when the build began
  // Where RebuildShow reads the show's files (and the music) from: a folder
  // holding escena/ (ShowFiles); empty: the working directory.
  std::string filesFolder;
};

// Reads the configuration and builds the show into a freshly constructed
// engine: ReadConfig, SetDetailMaps, BuildShow, SetShowLoop, WarmUpScenes.
// The window's context is current.
ShowBuild BuildShowFromFiles(DemoEngine& engine, const SetupOptions& options, int width, int height);

// Starts the built show from its beginning: the music, the timeline, the
// first scene and camera.
void StartShowPlayback(DemoEngine& engine);

// Brings `engine` back to the state BuildShowFromFiles left it in, from the
// show's files as they are now (in build.filesFolder when it is set), then
// starts its music from the beginning;
// its timeline is empty. The old build's GL objects are given back, the
// engine is constructed afresh (nothing the show did survives) and the
// random generator restarts where the build began. The window's context is
// current.
void RebuildShow(DemoEngine& engine, const ShowBuild& build);
