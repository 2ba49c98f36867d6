// vesk-tool music AUDIO --into escena/vesk.v3d: puts a song (MP3, or WAV
// encoded to MP3) after the scene part of the show's main scene file, at
// the byte where the engine starts the music.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/VKL_SoundSys.h"
#include "platform/VKL_Audio.h"
#include "platform/VKL_Paths.h"
#include "platform/VKL_TempFolder.h"
#include "scene3d/VKL_Scene3D.h"
#include "tools/vesk-tool/ToolCommands.h"
#include "tools/vesk-tool/ToolSceneLoad.h"
#include "tools/authoring/InputFile.h"
#include "tools/authoring/OutputFile.h"
#include "tools/authoring/ShowMaker.h"
#include "tools/authoring/SongFile.h"

namespace {

const char kUsage[] = "music AUDIO --into escena/vesk.v3d";

// The scene's fault when `bytes` do not load as a V3D scene; empty if they
// do. They are loaded from a copy in a private scratch folder.
std::string SceneFault(const std::vector<uint8_t>& bytes) {
  const std::string folder = MakePrivateTempFolder("vesk-music-");
  if (folder.empty())
    return std::string("cannot make a scratch folder in the temporary folder: ") + std::strerror(errno);
  const std::string path = folder + "/scene.v3d";
  std::string fault;
  Scene3D scene;
  if (WriteOutputFile(path, bytes.data(), bytes.size(), &fault) && !LoadToolScene(path, scene))
    fault = scene.LoadFault();
  std::error_code ignored;
  std::filesystem::remove_all(PathFromUtf8(folder), ignored);
  return fault;
}

// The first kMusicOffset bytes when they hold the whole scene (the tail is
// an earlier song), or the whole file when it is shorter. False with the
// reason when the scene does not fit before the music.
bool ScenePart(const std::string& file, const std::vector<uint8_t>& bytes, std::vector<uint8_t>& scene,
               std::string& error) {
  scene.assign(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), kMusicOffset));
  const std::string fault = SceneFault(scene);
  if (fault.empty()) return true;
  if (bytes.size() > kMusicOffset && SceneFault(bytes).empty()) {
    error = file + ": the scene part takes more than the " + std::to_string(kMusicOffset) +
            " bytes that fit before the music; import it with smaller or fewer textures, or at a lower --fps";
  } else {
    error = file + ": not a V3D scene (" + fault + ")";
  }
  return false;
}

}  // namespace

int RunMusic(const Args& args) {
  if (args.size() != 3 || args[1] != "--into") {
    std::fprintf(stderr, "usage: vesk-tool %s\n", kUsage);
    return 2;
  }
  const std::string& audio = args[0];
  const std::string& file = args[2];
  if (const std::string unusable = OutputProblem(file, {audio}); !unusable.empty()) {
    std::fprintf(stderr, "vesk-tool music: %s\n", unusable.c_str());
    return 1;
  }
  AudioUseVirtual(true);
  std::vector<uint8_t> target, scene;
  Song song;
  std::string error;
  if (!ReadInputFile(file, kMusicOffset + kMaxSongFileBytes, target, error) || !ScenePart(file, target, scene, error) ||
      !LoadSong(audio, song, error)) {
    std::fprintf(stderr, "vesk-tool music: %s\n", error.c_str());
    return 1;
  }
  const size_t sceneBytes = scene.size();
  if (!PlaceMusicAfterScene(scene, song.mp3, error)) {
    std::fprintf(stderr, "vesk-tool music: %s: %s\n", file.c_str(), error.c_str());
    return 1;
  }
  if (!WriteOutputFile(file, scene.data(), scene.size(), &error)) {
    std::fprintf(stderr, "vesk-tool music: %s\n", error.c_str());
    return 1;
  }
  MusicStream placed;
  const char* why = "";
  double seconds = 0.0;
  if (placed.Open(file.c_str(), kMusicOffset, &why) && placed.Rate() > 0)
    seconds = static_cast<double>(placed.LengthBytes()) / placed.BytesPerFrame() / placed.Rate();
  std::printf("%s: scene part %zu bytes, music from byte %u: %.1f seconds (%s); the show ends with it\n", file.c_str(),
              sceneBytes, kMusicOffset, seconds, song.what.c_str());
  return 0;
}
