/*
 * Turns a show folder into a TimelinePlan for the timeline picture. PlanTimeline reads the action
 * marks and opens the music, and each may be absent but not both. It then picks the byte rate that
 * converts mark positions to seconds and sizes the time axis. ReadWaveform fills per-column
 * minimum and maximum sample levels. PlanScenes walks the sorted marks, classifying each one with
 * KindOfAction against the scene current at that moment and cutting the current and second-scene
 * spans. The helper functions map each kind and scene to its name and colour.
 */
#include "tools/vesk-tool/TimelinePlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/VKL_ByteReader.h"
#include "engine/VKL_Config.h"
#include "engine/VKL_Events.h"
#include "platform/VKL_Audio.h"
#include "platform/VKL_FileCase.h"
#include "platform/VKL_RegularFile.h"

namespace {

// The rate used when there is no music, matching the stderr notice: 44100 frames a second of 2
// channels times 2 bytes, which is 176400 bytes a second.
constexpr double kDefaultBytesPerSecond = 44100.0 * 2 * 2;

struct RawMark {
  uint32_t position;
  int action;
};

// Returns the path whose letter case ResolveFileNameCase found on disk, or the path unchanged when
// it finds none.
std::string Resolve(const std::string& path) {
  char resolved[4096];
  return ResolveFileNameCase(path.c_str(), resolved, sizeof resolved) ? std::string(resolved) : path;
}

// The marks the player plays, in firing order: the file's first 4096, by
// position, and at one position in action order, as the engine performs
// them. False with the reason in *why when the file is missing (*missing set)
// or refused; what the player leaves out of a readable file is said on stderr.
bool ReadMarks(const std::string& path, std::vector<RawMark>* marks, bool* missing, std::string* why) {
  // A refused file and a missing file both come back as null here; refusal.missing tells the
  // caller which one it was.
  FileRefusal refusal;
  FILE* file = OpenRegularFile(path.c_str(), kMaxMarksFileBytes, &refusal);
  if (!file) {
    *missing = refusal.missing;
    *why = refusal.missing ? "not found" : refusal.text;
    return false;
  }
  ByteReader reader(file);
  ScriptMark mark;
  bool more = false;
  while (ReadMarkRecord(reader, mark)) {
    // The capacity check counts kept marks only, so marks with an out-of-range action do not use
    // up a place. Once full, one more record means the file holds more marks than the player
    // plays.
    if (marks->size() == static_cast<size_t>(kMarkCapacity)) {
      more = true;
      break;
    }
    // Marks whose action is outside 0 to kMarkCapacity-1 are dropped here.
    if (mark.action >= 0 && mark.action < kMarkCapacity) marks->push_back({mark.position, mark.action});
  }
  // Bytes still unread after ReadMarkRecord stops are a final record cut short. They are not
  // measured when reading stopped at the capacity.
  const int64_t left = more ? 0 : reader.Remaining();
  std::fclose(file);
  if (more)
    std::fprintf(stderr, "vesk-tool timeline: %s: more than 4096 marks; the player plays the first 4096, drawn here\n",
                 path.c_str());
  if (left > 0)
    std::fprintf(stderr, "vesk-tool timeline: %s: ends inside a mark; its last %lld bytes are not drawn\n",
                 path.c_str(), static_cast<long long>(left));
  // Sorts by position and then by action. The sort is stable, so marks that are equal on both keys
  // keep their order from the file.
  std::stable_sort(marks->begin(), marks->end(), [](const RawMark& a, const RawMark& b) {
    return a.position != b.position ? a.position < b.position : a.action < b.action;
  });
  return true;
}

// Decodes the whole music through the engine's stream, keeping the lowest
// and highest sample of each column.
void ReadWaveform(MusicStream& music, TimelinePlan* plan) {
  // The column count comes from the waveLow vector, which PlanTimeline has already sized to at
  // least one entry.
  const int columns = static_cast<int>(plan->waveLow.size());
  const double bytesPerSecond = static_cast<double>(music.Rate()) * music.BytesPerFrame();
  const int channels = music.Channels();
  std::vector<uint8_t> chunk(static_cast<size_t>(music.BytesPerFrame()) * 4096);
  uint64_t frame = 0;
  // Pulls at most 4096 frames per pass and measures how many actually arrived by the change in
  // Position. A pass that advances by less than one frame ends the loop, so a stream that stops
  // short cannot spin forever.
  while (music.Position() < music.LengthBytes()) {
    const uint64_t before = music.Position();
    music.Pull(chunk.data(), chunk.size());
    const size_t frames = static_cast<size_t>(music.Position() - before) / music.BytesPerFrame();
    if (frames == 0) break;
    for (size_t f = 0; f < frames; ++f, ++frame) {
      double sum = 0;
      for (int c = 0; c < channels; ++c) {
        // Each sample is 16-bit little-endian, with channels interleaved within a frame.
        const uint8_t* s = &chunk[(f * channels + c) * 2];
        sum += static_cast<int16_t>(s[0] | (s[1] << 8));
      }
      // The frame's level is the mean of its channels, scaled to -1 to 1.
      const float v = static_cast<float>(sum / channels / 32768.0);
      const double seconds = frame * music.BytesPerFrame() / bytesPerSecond;
      // Maps time to a column and clamps it to the last column. For example, with plan->seconds =
      // 200 and 1000 columns, a frame at 50 s lands in column 250. Frames at or past the axis end
      // go into column 999.
      const int column = std::min(columns - 1, static_cast<int>(seconds / plan->seconds * columns));
      // The columns start at 0 (PlanTimeline assigns 0.0f), so every column's range always
      // includes 0.
      plan->waveLow[column] = std::min(plan->waveLow[column], v);
      plan->waveHigh[column] = std::max(plan->waveHigh[column], v);
    }
  }
}

void PlanScenes(const std::vector<RawMark>& marks, double bytesPerSecond, TimelinePlan* plan) {
  // Scene 0 is current from 0 s. A second value of -1 means no second scene is shown.
  int current = 0, second = -1;
  double currentFrom = 0, secondFrom = 0;
  // A cut closes the span of the outgoing scene. A cut at the same instant the span started leaves
  // no zero-length span. For example, a mark for scene 2 at 0 s records nothing for scene 0.
  auto cut = [&](int scene, double at) {
    if (scene == current) return;
    if (at > currentFrom) plan->spans.push_back({current, currentFrom, at, false});
    current = scene;
    currentFrom = at;
  };
  auto showSecond = [&](int scene, double at) {
    if (scene == second) return;
    // When second is -1, nothing was being drawn, so no span is closed.
    if (second >= 0 && at > secondFrom) plan->spans.push_back({second, secondFrom, at, true});
    second = scene;
    secondFrom = at;
  };
  for (const RawMark& m : marks) {
    const double at = m.position / bytesPerSecond;
    // The kind is judged against the scene current before this mark's own cut, which is what
    // decides how actions 60 to 63 are classified.
    plan->marks.push_back({at, m.action, KindOfAction(m.action, current)});
    if (m.action >= 0 && m.action <= 5) cut(m.action, at);
    if (m.action >= 8 && m.action <= 11) cut(m.action, at);
    if (m.action == 6 || m.action == 7) showSecond(m.action, at);
    // Action 25 ends the second scene without starting another one.
    if (m.action == 25) showSecond(-1, at);
  }
  // Closes whatever is open at the axis end. For example, one mark for scene 2 at 10 s on a 60 s
  // axis gives the spans scene 0 from 0 to 10 s and scene 2 from 10 to 60 s.
  cut(-1, plan->seconds);
  showSecond(-1, plan->seconds);
}

}  // namespace

ActionKind KindOfAction(int action, int currentScene) {
  if ((action >= 0 && action <= 5) || (action >= 8 && action <= 11)) return ActionKind::SceneCut;
  if (action == 6 || action == 7 || action == 25 || (action >= 87 && action <= 90)) return ActionKind::SecondScene;
  if (action >= 42 && action <= 49) return ActionKind::Camera;
  if ((action >= 12 && action <= 17) || action == 26 || action == 64 || action == 65 || action == 67 || action == 68)
    return ActionKind::Overlay;
  if ((action >= 18 && action <= 21) || action == 23 || action == 57 || action == 58 || action == 77 ||
      action == 78 || action == 80)
    return ActionKind::Distortion;
  if (action == 24 || (action >= 27 && action <= 34) || (action >= 50 && action <= 56) || action == 59 ||
      action == 79 || action == 81)
    return ActionKind::Composite;
  if (action >= 36 && action <= 41) return ActionKind::Animation;
  // Checked before the scene-5 rule below. Action 63 in scene 3 matches neither rule and falls
  // through to NoEffect.
  if (action >= 60 && action <= 62 && currentScene == 3) return ActionKind::Animation;
  if (action >= 60 && action <= 63 && currentScene == 5) return ActionKind::Particles;
  if (action == 85 || action == 86) return ActionKind::Particles;
  if (action >= 69 && action <= 84) return ActionKind::Morph;
  return ActionKind::NoEffect;
}

const char* ActionKindName(ActionKind kind) {
  static const char* const kNames[kActionKinds] = {
      "scene cuts",      "second scene", "cameras",   "overlays, flashes",   "distortions",
      "composite, blur", "animation",    "morphs, programs", "particles, strands", "no effect",
  };
  // Both tables are indexed by the enum value, so their entries must keep the enum's order and
  // have kActionKinds entries.
  return kNames[static_cast<int>(kind)];
}

const char* ActionKindColour(ActionKind kind) {
  static const char* const kColours[kActionKinds] = {
      "#d62728", "#9467bd", "#1f77b4", "#ff7f0e", "#2ca02c", "#8c564b", "#e377c2", "#17becf", "#a0a000", "#7f7f7f",
  };
  return kColours[static_cast<int>(kind)];
}

const char* SceneColour(int scene) {
  static const char* const kColours[16] = {
      "#a6cee3", "#b2df8a", "#fb9a99", "#fdbf6f", "#cab2d6", "#ffe45c", "#d9d9d9", "#e0a47a",
      "#c0c0c0", "#c0c0c0", "#c0c0c0", "#c0c0c0", "#c0c0c0", "#c0c0c0", "#c0c0c0", "#c0c0c0",
  };
  // The mask keeps the index between 0 and 15 for any int. Scenes 8 to 15 share one colour, and -1
  // maps to entry 15.
  return kColours[scene & 15];
}

bool PlanTimeline(const std::string& folder, double minimumSeconds, int columns, TimelinePlan* plan,
                  std::string* why) {
  const std::string escena = folder + "/escena";
  const std::string marksFile = Resolve(escena + "/actions.bin"), musicFile = Resolve(folder + "/" + kMusicFile);
  std::vector<RawMark> marks;
  bool marksMissing = false;
  std::string marksWhy;
  // A marks file that exists but is refused stops the plan. A missing one is allowed as long as
  // there is music.
  const bool haveMarks = ReadMarks(marksFile, &marks, &marksMissing, &marksWhy);
  if (!haveMarks && !marksMissing) {
    *why = marksFile + ": " + marksWhy;
    return false;
  }
  // Set before the MusicStream is opened, so the music is only decoded here and not played.
  AudioUseVirtual(true);
  MusicStream music;
  const char* musicWhy = "";
  const bool haveMusic = music.Open(musicFile.c_str(), kMusicDataOffset, &musicWhy);
  if (haveMarks) plan->filesRead.push_back(marksFile);
  if (haveMusic) plan->filesRead.push_back(musicFile);
  if (!haveMarks && !haveMusic) {
    *why = escena + ": no actions.bin and no music in vesk.v3d (" + musicWhy + ")";
    return false;
  }
  if (!haveMarks) std::fprintf(stderr, "vesk-tool timeline: %s: not found; no marks drawn\n", marksFile.c_str());
  if (!haveMusic) std::fprintf(stderr, "vesk-tool timeline: no music (%s); marks placed at 44100 Hz stereo\n", musicWhy);
  const double bytesPerSecond =
      haveMusic ? static_cast<double>(music.Rate()) * music.BytesPerFrame() : kDefaultBytesPerSecond;
  plan->musicSeconds = haveMusic ? music.LengthBytes() / bytesPerSecond : 0.0;
  // The axis is at least 1 s, at least minimumSeconds and at least the music's length. It is then
  // stretched to 1 s past the last mark. For example, 180 s of music with a mark at 185 s gives
  // 186 s.
  plan->seconds = std::max({minimumSeconds, plan->musicSeconds, 1.0});
  if (!marks.empty()) plan->seconds = std::max(plan->seconds, marks.back().position / bytesPerSecond + 1.0);
  // Fewer than one column still gives one column, so ReadWaveform always has a column to write
  // into.
  plan->waveLow.assign(std::max(columns, 1), 0.0f);
  plan->waveHigh.assign(std::max(columns, 1), 0.0f);
  if (haveMusic) ReadWaveform(music, plan);
  PlanScenes(marks, bytesPerSecond, plan);
  return true;
}
