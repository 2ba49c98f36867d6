/*
 * Builds every file of the show folder escena and writes each through ShowWriter, which puts the
 * reason for a failure into the caller's error string and passes one size line per file to the
 * report callback. MakeShow first checks the show's or the song's length and creates the folder.
 * It then writes the seven scenes, the title scene carrying the MP3 after padding to kMusicOffset,
 * followed by the V2D picture files, the two glow JPEGs, the timeline marks and Config.ini. It
 * stops at the first failure and leaves the files already written in place.
 */
#include "tools/authoring/ShowMaker.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/authoring/BinaryWriter.h"
#include "tools/authoring/JpegEncoder.h"
#include "tools/authoring/MarksWriter.h"
#include "tools/authoring/Mp3Encoder.h"
#include "tools/authoring/MusicSynth.h"
#include "tools/authoring/SamplePictures.h"
#include "tools/authoring/SampleScenes.h"
#include "tools/authoring/SceneExport.h"
#include "tools/authoring/ShowTimeline.h"
#include "tools/authoring/V2DWriter.h"
#include "tools/authoring/V3DWriter.h"

namespace {

constexpr int kPictureQuality = 90;

std::vector<uint8_t> Jpeg(const texgen::RgbImage& image) {
  return EncodeJpeg(image.pixels.data(), image.width, image.height, 3, kPictureQuality);
}

class ShowWriter {
 public:
  // Holds references to the caller's error string and report callback, so the writer must not
  // outlive them.
  ShowWriter(std::string folder, std::string& error, const std::function<void(const std::string&)>& report)
      : folder_(std::move(folder)), error_(error), report_(report) {}

  bool Bytes(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& note = "") {
    BinaryWriter out;
    out.Bytes(bytes.data(), bytes.size());
    std::string why;
    // Fail returns false, which lets each write be chained with && in MakeShow.
    if (!out.Save(Path(name), &why)) return Fail(why);
    return Wrote(name, bytes.size(), note);
  }

  bool Pictures(const std::string& name, const std::vector<SlotPicture>& pictures) {
    V2DWriter v2d;
    for (const SlotPicture& p : pictures)
      if (!v2d.Add(p.name, p.slot, Jpeg(p.image))) return Fail(name + ": cannot add picture " + p.name);
    std::string why;
    if (!v2d.Save(Path(name), &why)) return Fail(why);
    return Wrote(name, v2d.Bytes().size());
  }

  bool Marks(const std::string& name, const std::vector<ScriptMark>& marks, const std::string& note) {
    std::string why;
    if (!WriteMarksFile(Path(name), marks, why)) return Fail(why);
    // The reported size comes from encoding the marks a second time, separately from the file that
    // was written.
    return Wrote(name, EncodeMarks(marks).size(), note);
  }

  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }

 private:
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  bool Wrote(const std::string& name, size_t size, const std::string& note = "") {
    if (report_) report_("escena/" + name + "  " + std::to_string(size) + " bytes" + note);
    return true;
  }

  std::string folder_;
  std::string& error_;
  const std::function<void(const std::string&)>& report_;
};

bool SceneBytes(const showscene::Scene& scene, std::vector<uint8_t>& bytes, std::string& error) {
  const V3DScene v3d = ExportScene(scene);
  // A non-empty problem means the scene cannot be written; the message is prefixed with the
  // scene's file name.
  const std::string problem = V3DProblem(v3d);
  if (!problem.empty()) {
    error = scene.fileName + ": " + problem;
    return false;
  }
  bytes = EncodeV3D(v3d);
  return true;
}

// The title scene, padded to the music offset, followed by the music: the
// author's song, or the sample music of the show's length.
bool TitleWithMusic(const showscene::Scene& title, const ShowOptions& options, std::vector<uint8_t>& bytes,
                    std::string& note, std::string& error) {
  if (!SceneBytes(title, bytes, error)) return false;
  note = " (scene " + std::to_string(bytes.size()) + " bytes, music from byte " + std::to_string(kMusicOffset) + ")";
  // A copy of the author's song. When it is empty, the sample music is synthesised at the show's
  // length instead.
  std::vector<uint8_t> mp3 = options.song.mp3;
  if (mp3.empty()) {
    const std::vector<int16_t> pcm = SynthesizeMusic(options.seconds);
    // The synthesiser's output is interleaved stereo, so half the sample count is the frame count.
    if (!EncodeMp3(pcm.data(), pcm.size() / 2, Mp3EncodeSettings{}, mp3, error)) return false;
  }
  if (PlaceMusicAfterScene(bytes, mp3, error)) return true;
  // The reason set by PlaceMusicAfterScene gets the file name prefixed; an MP3 encoding failure
  // above does not.
  error = title.fileName + ": " + error;
  return false;
}

// The sample timeline spread over the music: its sections scaled to the
// music's length, its positions counted in the music's own decoded bytes.
std::vector<ScriptMark> FittedTimeline(const ShowOptions& options) {
  // With a song, the timeline is scaled to the song's length, then rescaled below to the song's
  // own byte units.
  if (options.song.mp3.empty()) return BuildShowTimeline(options.seconds);
  std::vector<ScriptMark> marks = BuildShowTimeline(options.song.seconds);
  for (ScriptMark& mark : marks) {
    // Converts sample-music bytes to frames, then to the song's rate, rounding down. For example,
    // 88200 bytes is 22050 frames; a mono song at 48000 Hz gives 24000 frames, stored as 48000
    // bytes.
    const double frames = std::floor(mark.position / (kMusicChannels * 2.0) * options.song.rate / kMusicSampleRate);
    mark.position = static_cast<uint32_t>(frames) * options.song.channels * 2;
  }
  return marks;
}

std::string TimelineNote(const ShowOptions& options) {
  if (options.song.mp3.empty()) return "";
  char text[80];
  std::snprintf(text, sizeof text, " (fitted to the song's %.1f s)", options.song.seconds);
  return text;
}

}  // namespace

bool PlaceMusicAfterScene(std::vector<uint8_t>& sceneBytes, const std::vector<uint8_t>& mp3, std::string& error) {
  // A scene of exactly kMusicOffset bytes is accepted and needs no padding.
  if (sceneBytes.size() > kMusicOffset) {
    error = "the scene takes " + std::to_string(sceneBytes.size()) + " bytes, more than the " +
            std::to_string(kMusicOffset) + " that fit before the music";
    return false;
  }
  // The gap is filled with zero bytes, so the MP3 begins exactly at kMusicOffset.
  sceneBytes.resize(kMusicOffset, 0);
  sceneBytes.insert(sceneBytes.end(), mp3.begin(), mp3.end());
  return true;
}

std::string ShowConfigText(bool authoring) {
  // The reader finds the keys in this order only, each value up to the end
  // of its line.
  return std::string("KEYBOARD: ") + (authoring ? "1" : "0") +
         "\nRENDERACTIONS: 1"
         "\nLOADACTIONS: 1"
         "\nSAVEACTIONS: " + (authoring ? "1" : "0") +
         "\nUSEMP3: 1"
         "\nMP3STARTOFFSET: 0"
         "\nMP3STARTSECONDS: 0"
         "\nMP3: \"escena/vesk.v3d\"\n";
}

bool MakeShow(const std::string& dir, const ShowOptions& options, std::string& error,
              const std::function<void(const std::string&)>& report) {
  char text[160] = "";
  // Written as a negated >= so that a NaN length is rejected as well.
  if (!options.song.mp3.empty() && !(options.song.seconds >= kMinShowSeconds)) {
    std::snprintf(text, sizeof text, ": the song lasts %.1f s; the show's timeline needs at least %.0f",
                  options.song.seconds, kMinShowSeconds);
    error = options.song.path + text;
    return false;
  }
  // The range is checked only for synthesised music; with a song, its own length governs.
  if (options.song.mp3.empty() && !(options.seconds >= kMinShowSeconds && options.seconds <= kMaxShowSeconds)) {
    std::snprintf(text, sizeof text, "the show must last %.0f to %.0f seconds, not %g", kMinShowSeconds,
                  kMaxShowSeconds, options.seconds);
    error = text;
    return false;
  }
  const std::string folder = dir + "/escena";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Both the error code and whether a directory now stands there are checked before any file is
  // written.
  if (ec || !std::filesystem::is_directory(folder)) {
    error = "cannot create " + folder + (ec ? ": " + ec.message() : "");
    return false;
  }
  ShowWriter out(folder, error, report);
  for (const showscene::Scene& scene : showscene::SampleScenes()) {
    std::vector<uint8_t> bytes;
    std::string note;
    // The title scene is picked by its file name, vesk.v3d, which is the file Config.ini's MP3 key
    // names.
    const bool built = scene.fileName == "vesk.v3d" ? TitleWithMusic(scene, options, bytes, note, error)
                                                    : SceneBytes(scene, bytes, error);
    if (!built || !out.Bytes(scene.fileName, bytes, note)) return false;
  }
  const std::string config = ShowConfigText(options.authoring);
  // The && chain stops at the first write that fails, and the later files are not written.
  return out.Pictures("load.v2d", LoadingPictures()) && out.Pictures("gr1.v2d", OverlayPictures(1)) &&
         out.Pictures("gr2.v2d", OverlayPictures(2)) && out.Pictures("part2.v2d", ParticlePictures()) &&
         out.Pictures("Lens.v2d", FlarePictures()) && out.Bytes("raw.dat", Jpeg(GlowPicture(1))) &&
         out.Bytes("raw2.dat", Jpeg(GlowPicture(2))) &&
         out.Marks("actions.bin", FittedTimeline(options), TimelineNote(options)) &&
         out.Bytes("Config.ini", std::vector<uint8_t>(config.begin(), config.end()));
}
