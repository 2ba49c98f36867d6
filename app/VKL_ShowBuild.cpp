/*
 * Builds the show into a DemoEngine from its files, records how it was built in a ShowBuild, and
 * can rebuild it later from that record.
 */
#include "app/VKL_ShowBuild.h"

#include <new>

#include "engine/VKL_Config.h"
#include "engine/VKL_Random.h"
#include "platform/VKL_RegularFile.h"

namespace {
void BuildInto(DemoEngine& engine, const ShowBuild& build) {
  // Restoring the random state first makes each build draw the same random sequence.
  RandomSetState(build.randomState);
  engine.ReadConfig(kConfigFile);
  engine.SetDetailMaps(build.options.detailMaps);
  engine.BuildShow(static_cast<float>(build.width), static_cast<float>(build.height), build.options.colorBits);
  engine.SetShowLoop(build.options.showLoop);
  engine.WarmUpScenes();
  engine.renderTarget.SetPlacement(build.placeX, build.placeY);
}
}  // namespace

ShowBuild BuildShowFromFiles(DemoEngine& engine, const SetupOptions& options, int width, int height) {
  ShowBuild build;
  build.options = options;
  build.width = width;
  build.height = height;
  build.randomState = RandomState();
  BuildInto(engine, build);
  return build;
}

void StartShowPlayback(DemoEngine& engine) {
  engine.StartMusic(kMusicDataOffset);
  engine.PrepareTimeline("escena/actions.bin");
  engine.currentScene = 0;
  engine.currentCamera = 0;
}

void RebuildShow(DemoEngine& engine, const ShowBuild& build) {
  engine.ReleaseGLObjects();
  // The engine is destroyed and constructed again in the same storage only after its GL objects
  // are released.
  engine.~DemoEngine();
  new (&engine) DemoEngine();
  if (!build.filesFolder.empty()) ReadRelativePathsFrom(build.filesFolder.c_str());
  BuildInto(engine, build);
  engine.StartMusic(kMusicDataOffset);
  // Relative paths return to the working directory only after StartMusic, so the music is read
  // from filesFolder as well.
  ReadRelativePathsFrom(nullptr);
}
