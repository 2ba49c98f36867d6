/*
 * Tests the picture limits: the least stream length a JPEG of a given size can have,
 * CheckPicture's size and stream checks for each use, NewPicture's accounting against the show's
 * budget for decoded pictures, and every picture owner's refusal of a forged size. Test JPEGs come
 * from the encoder, or are forged by rewriting their SOF0 size. They reach the loader through
 * temporary files, because ProbeFile reads from disk.
 */
#include "textures/VKL_PictureLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fx2d/VKL_FlashOverlay.h"
#include "fx2d/VKL_Layer2D.h"
#include "fx2d/VKL_LensFlare.h"
#include "fx2d/VKL_Particle_Emit.h"
#include "scene3d/V3DFixtures.h"
#include "scene3d/VKL_Scene3D.h"
#include "support/HeadlessGL.h"
#include "support/ScratchDir.h"
#include "textures/PictureFixtures.h"
#include "tools/authoring/V2DWriter.h"

namespace {
// Probes a JPEG held in memory.
void Probe(TextureLoader& loader, const std::vector<uint8_t>& jpeg) {
  // The file exists only until Probe returns, and the probe runs on it before then.
  TempFile file(jpeg);
  loader.ProbeFile(file.path());
}

std::vector<uint8_t> Noise(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  // A fixed seed makes the noise, and so its encoded size, the same on every run. Each step keeps
  // the top byte of the linear congruential state.
  uint32_t state = 11;
  for (uint8_t& p : pixels) {
    state = state * 1103515245u + 12345u;
    p = static_cast<uint8_t>(state >> 24);
  }
  return pixels;
}

// Notices are one per line, so counting newlines counts notices.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The temporary stream is flushed and closed at the end of this statement, before anything reads
  // the file.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
}  // namespace

// One bit per 8 x 8 block of every component: the fewest bytes a complete
// Huffman-coded stream can have. Real pictures, even the plainest ones the
// encoder can make, stay above it.
TEST(PictureLimits, MinimumStreamBytesCountsOneBitPerBlockOfEveryComponent) {
  const struct {
    int width, height, components;
    int64_t minimum;  // blocks / 8, rounded up
  } cases[] = {
      {8, 8, 1, 1},          // one block
      {64, 64, 1, 8},        // 64 blocks
      {65, 64, 1, 9},        // a ninth column of 8 blocks
      {64, 64, 3, 24},       // 64 blocks per component (the encoder does not subsample)
      {1000, 600, 3, 3516},  // 125 x 75 blocks per component
  };
  // Worked example for the last row: 1000 / 8 = 125 and 600 / 8 = 75 give 9375 blocks, times 3
  // components is 28125 bits, and 28125 / 8 = 3515.6, rounded up to 3516 bytes.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.components));
    const std::vector<uint8_t> grey(static_cast<size_t>(c.width) * c.height * c.components, 128);
    const std::vector<uint8_t> solid = EncodeJpeg(grey.data(), c.width, c.height, c.components, 95);
    // The noisy picture is always 3 components at quality 50. It shows that a busy picture also
    // stays at or above the bound once probed.
    const std::vector<uint8_t> noisy = EncodeJpeg(Noise(c.width, c.height).data(), c.width, c.height, 3, 50);
    TextureLoader loader;
    Probe(loader, solid);
    EXPECT_EQ(loader.MinimumStreamBytes(), c.minimum);
    EXPECT_GE(static_cast<int64_t>(solid.size()), loader.MinimumStreamBytes());
    Probe(loader, noisy);
    EXPECT_GE(static_cast<int64_t>(noisy.size()), loader.MinimumStreamBytes());
  }
}

TEST(PictureLimits, CheckPictureHoldsEachUseToItsSizeAndTheStreamToItsPicture) {
  const struct {
    const char* label;
    TextureUse use;
    uint16_t width, height;
    int64_t streamBytes;  // 0: the forged stream's own length
    const char* refusal;  // empty: accepted
  } cases[] = {
      {"particle at its size", TextureUse::Particle, 32, 32, 0, ""},
      {"particle too wide", TextureUse::Particle, 33, 32, 0, "33 x 32 pixels; particle pictures may be at most 32 x 32"},
      {"flare too tall", TextureUse::LensFlare, 128, 129, 0, "flare pictures may be at most 128 x 128"},
      {"glow at its size", TextureUse::GlowPicture, 1024, 1024, 1 << 20, ""},
      {"glow too big", TextureUse::GlowPicture, 15000, 15000, 1 << 20, "glow pictures may be at most 1024 x 1024"},
      {"overlay too big", TextureUse::OverlaySharp, 30000, 20000, 1 << 30, "overlay pictures may be at most"},
      {"layer at its size", TextureUse::LayerPicture, 4096, 4096, 98304, ""},
      {"layer stream a byte short", TextureUse::LayerPicture, 4096, 4096, 98303,
       "declares 4096 x 4096 pixels but its JPEG stream of 98303 bytes ends before them (a complete one has at least "
       "98304)"},
      {"scene texture from a tiny stream", TextureUse::SceneMaterialDetailed, 4096, 2048, 0, "ends before them"},
      {"scene texture too big", TextureUse::SceneMaterial, 8192, 8192, 1 << 30, "scene textures may be at most 4096"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<uint8_t> jpeg = ForgedJpeg(c.width, c.height);
    TextureLoader loader;
    Probe(loader, jpeg);
    char why[320] = "";
    // Example for the layer rows: 4096 x 4096 is 512 x 512 = 262144 blocks per component, times 3
    // is 786432 bits, which is 98304 bytes. A stream of 98303 bytes is therefore one short.
    const int64_t streamBytes = c.streamBytes ? c.streamBytes : static_cast<int64_t>(jpeg.size());
    // Acceptance is expected exactly when refusal is empty. Because an empty refusal is found in
    // any message, the second check only binds the refused cases.
    EXPECT_EQ(CheckPicture(loader, c.use, streamBytes, why, sizeof why), c.refusal[0] == '\0') << why;
    EXPECT_NE(std::string(why).find(c.refusal), std::string::npos) << why;
  }

  // No picture: refused without a reason of its own (the decoder gave one).
  TextureLoader nothing;
  // why starts non-empty, which lets the check show that CheckPicture clears it.
  char why[320] = "x";
  EXPECT_FALSE(CheckPicture(nothing, TextureUse::LayerPicture, 1000, why, sizeof why));
  EXPECT_STREQ(why, "");
}

TEST(PictureLimits, NewPictureKeepsTheShowWithinItsBudgetAndDeleteGivesItBack) {
  // 64 x 64 pixels x 3 bytes is 12288 decoded bytes.
  const std::vector<uint8_t> jpeg = SolidJpeg(64, 64, 1, 2, 3);  // 12,288 bytes decoded
  TextureLoader loader;
  Probe(loader, jpeg);
  const int64_t before = PictureBytesHeld();
  // The budget leaves room for exactly two more such pictures beyond what is already held, so the
  // third request must fail.
  SetShowPictureBudget(before + 2 * 12288);
  char why[320] = "";
  unsigned char* first = NewPicture(loader, TextureUse::LayerPicture, 1000, why, sizeof why);
  unsigned char* second = NewPicture(loader, TextureUse::LayerPicture, 1000, why, sizeof why);
  unsigned char* third = NewPicture(loader, TextureUse::LayerPicture, 1000, why, sizeof why);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(third, nullptr);
  EXPECT_NE(std::string(why).find("64 x 64 pixels (1 MB) would take the show's decoded pictures past their budget"),
            std::string::npos)
      << why;
  EXPECT_EQ(PictureBytesHeld(), before + 2 * 12288);
  // New pictures come zero-filled.
  EXPECT_TRUE(std::all_of(first, first + 12288, [](unsigned char b) { return b == 0; }));
  DeletePicture(first, 12288);
  // Deleting first gave its 12288 bytes back, so one more picture fits again.
  unsigned char* again = NewPicture(loader, TextureUse::LayerPicture, 1000, why, sizeof why);
  EXPECT_NE(again, nullptr);
  DeletePicture(again, 12288);
  DeletePicture(second, 12288);
  // Puts the default budget back so later tests are not held to this one.
  SetShowPictureBudget(kShowPictureBudget);
  EXPECT_EQ(PictureBytesHeld(), before);
}

// Every owner of pictures, given a stream whose header declares far more
// pixels than it fits (or than its few bytes can hold), refuses it before
// allocating or decoding anything: no buffer, nothing added to the show's
// pictures, no decoder warning, and one notice naming the file, the record
// and the size.
class PictureOwners : public testing::Test {
 protected:
  void SetUp() override {
    // The layer and scene owners draw through GL, so nothing here can run without a context.
    ASSERT_TRUE(gl.ok());
    // The owners write and read relative paths such as escena/raw.dat, so each test works inside
    // its own scratch folder.
    scratch.EnterIt();
    std::filesystem::create_directory("escena");
  }

  // Writes a one-record V2D container holding jpeg; returns its path.
  std::string V2D(const std::vector<uint8_t>& jpeg) {
    V2DWriter writer;
    writer.Add("forged", 0, jpeg);
    // Each call overwrites the same file, so every owner reads only the current forged JPEG.
    WriteFile("pictures.v2d", writer.Bytes());
    return "pictures.v2d";
  }

  struct Owner {
    const char* name;
    const char* record;  // how the notice names the record
    // Loads the jpeg into a fresh owner; true when the owner holds no
    // decoded picture afterwards.
    std::function<bool(const std::vector<uint8_t>& jpeg)> loadRefuses;
    uint16_t side;  // the owner's largest accepted side
  };

  std::vector<Owner> Owners() {
    static const float kWhite[4] = {1, 1, 1, 1};
    return {
        {"layer", "pictures.v2d: record 1 (\"forged\") of 1 refused", [this](const std::vector<uint8_t>& jpeg) {
           auto layer = std::make_unique<Layer2D>();
           layer->Init(64, 64, 0);
           layer->Load(V2D(jpeg).c_str());
           return !layer->Picture(0).IsLoaded() && layer->Picture(0).Pixels() == nullptr;
         }, 4096},
        {"flash", "pictures.v2d: record 1 (\"forged\") of 1 refused", [this](const std::vector<uint8_t>& jpeg) {
           FlashOverlay flash;
           flash.Setup(0, 0, 64, 64);
           flash.LoadPicture(V2D(jpeg).c_str());
           return !flash.hasPicture && flash.pixels == nullptr;
         }, 4096},
        {"lens flare", "pictures.v2d: record 1 (\"forged\") of 1 refused", [this](const std::vector<uint8_t>& jpeg) {
           LensFlare flare;
           flare.Load(V2D(jpeg).c_str(), kWhite);
           const unsigned char* p = flare.pictures;
           // The flare keeps its picture buffer after a refusal, and that buffer must still be all
           // zero.
           return p && std::all_of(p, p + LensFlare::kPictureBytes, [](unsigned char b) { return b == 0; });
         }, 128},
        {"particles", "pictures.v2d: record 1 (\"forged\") of 1 refused", [this](const std::vector<uint8_t>& jpeg) {
           SceneLight light;
           auto system = std::make_unique<ParticleSystem>();
           system->Load(V2D(jpeg).c_str(), 1, &light, 1);
           const unsigned char* p = system->images[0];
           return std::all_of(p, p + ParticleSystem::kPictureBytes, [](unsigned char b) { return b == 0; });
         }, 32},
        {"scene texture", "scene.v3d: material 0, texture 0 (\"plain.jpg\") refused",
         [](const std::vector<uint8_t>& jpeg) {
           V3DScene d = SmallScene();
           d.materials[0].texture.jpeg = jpeg;
           WriteFile("scene.v3d", EncodeV3D(d));
           auto scene = std::make_unique<Scene3D>();
           // The extension loader is set only for this load and cleared right after, so code that
           // runs later sees none.
           SetGLExtensionLoader(&kFullDriver);
           scene->SceneLoad("scene.v3d");
           SetGLExtensionLoader(nullptr);
           // The scene itself must still load its one object; only the refused texture slot stays
           // empty.
           return scene->objectCount == 1 && scene->materials[0].slots[0].pixels == nullptr;
         }, 4096},
        {"glow picture", "escena/raw.dat: glow picture refused", [](const std::vector<uint8_t>& jpeg) {
           WriteFile("escena/raw.dat", jpeg);
           // raw2.dat holds a valid picture, which shows that refusing raw.dat does not stop the
           // second glow picture from loading.
           WriteFile("escena/raw2.dat", SolidJpeg(8, 8, 1, 2, 3));
           auto scene = std::make_unique<Scene3D>();
           scene->SetupTextures();
           return scene->rawPixels[0] == nullptr && scene->rawPixels[1] != nullptr;
         }, 1024},
    };
  }

  // Members are destroyed in reverse order, so the scratch folder is left and removed before the
  // window closes.
  HeadlessGL gl{64, 64};
  ScratchDir scratch;
};

TEST_F(PictureOwners, EveryOwnerRefusesAForgedSizeWithOneNamedNotice) {
  for (const Owner& owner : Owners()) {
    // Far beyond every limit; and, for the owners of big pictures, their
    // largest size declared by a stream of a few hundred bytes.
    std::vector<std::pair<uint16_t, uint16_t>> sizes = {{60000, 60000}};
    // Only owners whose largest side is 1024 or more get a second size: their own largest side,
    // which passes the size limit but is declared by a stream far too short for it.
    if (owner.side >= 1024) sizes.push_back({owner.side, owner.side});
    for (const auto& [width, height] : sizes) {
      const std::string size = std::to_string(width) + " x " + std::to_string(height);
      SCOPED_TRACE(std::string(owner.name) + " " + size);
      // Taken before the load so the check below catches any bytes the refusal failed to give
      // back.
      const int64_t held = PictureBytesHeld();
      // Notices go to stderr, so it is captured around the load alone.
      testing::internal::CaptureStderr();
      const bool refused = owner.loadRefuses(ForgedJpeg(width, height));
      const std::string notices = testing::internal::GetCapturedStderr();
      EXPECT_TRUE(refused);
      EXPECT_EQ(PictureBytesHeld(), held);
      EXPECT_EQ(Lines(notices), 1) << notices;
      EXPECT_NE(notices.find(owner.record), std::string::npos) << notices;
      EXPECT_NE(notices.find(size + " pixels"), std::string::npos) << notices;
      // The absence of the decoder's warning shows the refusal came before the stream was decoded.
      EXPECT_EQ(notices.find("Corrupt JPEG"), std::string::npos) << notices;
    }
  }
}
