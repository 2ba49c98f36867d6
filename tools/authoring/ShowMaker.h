#pragma once
// Writes the complete sample show: DIR/escena/ with the seven scenes, the
// music inside vesk.v3d, the V2D pictures, the glow pictures, the timeline
// and the configuration. Deterministic: the same options give the same bytes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/authoring/ShowArrangement.h"
#include "tools/authoring/SongFile.h"

// Where the music starts inside escena/vesk.v3d; the scene part is padded
// to exactly this size.
constexpr uint32_t kMusicOffset = 343770;

struct ShowOptions {
  double seconds = kDefaultShowSeconds;  // length of the music
  bool authoring = false;                // keyboard recording and saving on
  // The author's song instead of the sample music, when it holds one: the
  // timeline is fitted to the song's length and `seconds` is not used.
  Song song = {};
};

// Pads the scene's bytes to kMusicOffset and appends the MP3 stream. False,
// with the reason in `error` and the bytes unchanged, when the scene is
// larger than the offset.
bool PlaceMusicAfterScene(std::vector<uint8_t>& sceneBytes, const std::vector<uint8_t>& mp3, std::string& error);

// The text of escena/Config.ini for playback, or for authoring.
std::string ShowConfigText(bool authoring);

// Writes every file of DIR/escena/ (each through a temporary file, so a
// failure leaves earlier files whole). `report` gets one line per file
// written. False with the reason in `error`.
bool MakeShow(const std::string& dir, const ShowOptions& options, std::string& error,
              const std::function<void(const std::string&)>& report = {});
