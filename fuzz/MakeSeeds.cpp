// Writes the fuzz targets' starting corpus with the project's own writers:
// a few sound files of each kind, one folder per target (named after it).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/authoring/JpegEncoder.h"
#include "tools/authoring/MarksWriter.h"
#include "tools/authoring/Mp3Encoder.h"
#include "tools/authoring/MusicSynth.h"
#include "tools/authoring/ShowMaker.h"
#include "tools/authoring/V2DWriter.h"
#include "tools/authoring/V3DWriter.h"

namespace {
V3DObject Quad(const std::string& name, bool tracks) {
  V3DObject o;
  o.name = name;
  o.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  o.faces = {{0, 1, 2, 0}, {0, 2, 3, 1}};
  o.texVertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  o.faceTexIndices = {{0, 1, 2}, {0, 2, 3}};
  if (tracks) {
    o.positionTrack = std::vector<V3DPoint>{{0, 0, 0}, {1, 1, 1}};
    o.rotationTrack = std::vector<V3DRotation>{{0, 0, 1, 0.1f}};
    o.scaleTrack = std::vector<V3DPoint>{{1, 1, 1}};
    o.morphTrack = std::vector<std::vector<V3DPoint>>(4, o.vertices);
  }
  return o;
}

V3DScene Scene(bool withPicture) {
  V3DScene s;
  s.frameCount = 3;
  s.objects = {Quad("Quad01", false), Quad("Quad02", true)};
  V3DMaterial plain;
  plain.texture.name = "a.jpg";
  V3DMaterial multi;
  multi.multi = 1;
  multi.subMaterials.resize(2);
  if (withPicture) {
    const unsigned char pixels[4 * 4 * 3] = {200, 10, 10, 10, 200, 10};
    multi.subMaterials[1].texture.jpeg = EncodeJpeg(pixels, 4, 4, 3, 50);
  }
  s.materials = {plain, multi};
  s.objects[1].materialIndex = 1;
  V3DCamera c;
  c.name = "Camera01";
  c.fovTrack = std::vector<float>(4, 0.8f);
  c.positionTrack = std::vector<V3DPoint>(2);
  c.rotationTrack = std::vector<V3DRotation>(2);
  c.targetTrack = std::vector<V3DPoint>(2);
  s.cameras = {c};
  V3DLight l;
  l.hasTarget = true;
  l.positionTrack = std::vector<V3DPoint>(3);
  l.targetTrack = std::vector<V3DPoint>(2);
  s.lights = {l, V3DLight{}};
  s.paths = {V3DPath{"Path01", {}, {{0, 0, 0}, {1, 2, 3}, {4, 5, 6}}}};
  return s;
}

// A width x height picture of colour bands, so the stream has some detail.
std::vector<uint8_t> Picture(int width, int height, int components) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * components);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 37) / (components * 3 + 1));
  return pixels;
}

std::vector<uint8_t> Jpeg(int width, int height, int components = 3) {
  return EncodeJpeg(Picture(width, height, components).data(), width, height, components, 40);
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (out.flush()) return true;
  *error = "cannot write " + path;
  return false;
}

std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A container for each V2D owner: flare pictures in slots 0 and 3, a
// particle picture, a full-screen picture.
std::vector<uint8_t> V2D() {
  V2DWriter writer;
  writer.Add("flare", 0, Jpeg(128, 128));
  writer.Add("part", 3, Jpeg(32, 32));
  writer.Add("screen", 1, Jpeg(40, 30, 1));
  return writer.Bytes();
}

std::vector<uint8_t> Marks() {
  std::vector<ScriptMark> marks = {MakeMark(1000, 2), MakeMark(5000, 14), MakeMark(9000, 88)};
  ScriptMark withFft = MakeMark(7000, 40);
  withFft.fft.hasFftData = 1;
  for (int i = 0; i < kFftValues; ++i) withFft.fft.fftData[i] = static_cast<float>(i) * 0.5f;
  marks.insert(marks.begin() + 2, withFft);
  return EncodeMarks(marks);
}

bool Mp3(std::vector<uint8_t>* out, std::string* error) {
  const std::vector<int16_t> pcm = SynthesizeMusic(0.1);
  Mp3EncodeSettings settings;
  settings.bitrateKbps = 32;
  return EncodeMp3(pcm.data(), pcm.size() / 2, settings, *out, *error);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeSeeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const char* target :
       {"V3DReaderFuzz", "V2DOwnersFuzz", "MarksFileFuzz", "ConfigFileFuzz", "JpegStreamFuzz", "Mp3RegionFuzz"})
    std::filesystem::create_directories(dir + "/" + target);
  std::string error;
  std::vector<uint8_t> mp3;
  const bool ok = SaveV3D(Scene(false), dir + "/V3DReaderFuzz/plain.v3d", &error) &&
                  SaveV3D(Scene(true), dir + "/V3DReaderFuzz/picture.v3d", &error) &&
                  Write(dir + "/V2DOwnersFuzz/owners.v2d", V2D(), &error) &&
                  Write(dir + "/MarksFileFuzz/actions.bin", Marks(), &error) &&
                  Write(dir + "/ConfigFileFuzz/show.ini", Text(ShowConfigText(false)), &error) &&
                  Write(dir + "/ConfigFileFuzz/authoring.ini", Text(ShowConfigText(true)), &error) &&
                  Write(dir + "/JpegStreamFuzz/colour.jpg", Jpeg(24, 16), &error) &&
                  Write(dir + "/JpegStreamFuzz/grey.jpg", Jpeg(16, 8, 1), &error) && Mp3(&mp3, &error) &&
                  Write(dir + "/Mp3RegionFuzz/music.mp3", mp3, &error);
  if (!ok) std::fprintf(stderr, "MakeSeeds: %s\n", error.c_str());
  return ok ? 0 : 1;
}
