// Every 3DS, OBJ, glTF, FBX and Collada model of Debian's assimp-testmodels
// (models from many exporters, and broken files) through vesk-tool import.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/ScratchDir.h"
#include "tools/AuthorFiles.h"

namespace fs = std::filesystem;

namespace {

const std::string kModels = "/usr/share/assimp/models/";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Damaged files the import must refuse: broken glTF samples (bad schema,
// indices out of range, vertex counts that do not fit, missing buffers,
// recursive nodes, no scene) and everything under invalid/.
const std::set<std::string> kBroken = {
    "glTF/IncorrectVertexArrays/Cube_v1.gltf",
    "glTF2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb",
    "glTF2/IncorrectVertexArrays/Cube.gltf",
    "glTF2/IndexOutOfRange/AllIndicesOutOfRange.gltf",
    "glTF2/IndexOutOfRange/IndexOutOfRange.gltf",
    "glTF2/MissingBin/BoxTextured.gltf",
    "glTF2/RecursiveNodes/RecursiveNodes.gltf",
    "glTF2/SchemaFailures/sceneWrongType.gltf",
    "glTF2/TestNoRootNode/NoScene.gltf",
    "glTF2/TestNoRootNode/SceneWithoutNodes.gltf",
    "glTF2/issue_3269/texcoord_crash.gltf",
    "glTF2/wrongTypes/badArray.gltf",
    "glTF2/wrongTypes/badExtension.gltf",
    "glTF2/wrongTypes/badNumber.gltf",
    "glTF2/wrongTypes/badObject.gltf",
    "glTF2/wrongTypes/badString.gltf",
    "glTF2/wrongTypes/badUint.gltf",
};

// Imports that may rightly draw nothing but the clear colour: a single
// degenerate face, and a material without diffuse colour or texture.
const std::set<std::string> kInvisible = {
    "OBJ/number_formats.obj",
    "3DS/cube_with_specular_texture.3DS",
};

bool IsModel(const fs::path& p) {
  std::string e = p.extension().string();
  std::transform(e.begin(), e.end(), e.begin(), ::tolower);
  return e == ".3ds" || e == ".obj" || e == ".gltf" || e == ".glb" || e == ".fbx" || e == ".dae";
}

// A 300-byte OFF file declaring 353 billion vertices: refused for the
// memory it asks for. The import's memory cap does not apply under
// AddressSanitizer, so the sanitizer run leaves it out.
const char kOutOfMemory[] = "invalid/OutOfMemory.off";

// The models in path order; under the sanitizers, whose run is several
// times slower, every third one and every file that must be refused.
std::vector<std::string> ModelsToTry() {
  std::vector<std::string> all;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(kModels)) {
    const std::string name = e.path().string().substr(kModels.size());
    if (e.is_regular_file() && (IsModel(e.path()) || name.rfind("invalid/", 0) == 0)) all.push_back(name);
  }
  std::sort(all.begin(), all.end());
  if (!kSanitized) return all;
  std::vector<std::string> some;
  for (size_t i = 0; i < all.size(); ++i)
    if ((i % 3 == 0 || kBroken.count(all[i]) || all[i].rfind("invalid/", 0) == 0) && all[i] != kOutOfMemory)
      some.push_back(all[i]);
  return some;
}

bool AllClear(const Picture& p) {
  return std::all_of(p.rgb.begin(), p.rgb.end(), [](uint8_t v) { return v == 0; });
}

}  // namespace

TEST(ImportTestModels, EachModelImportsLoadsAndShowsSomethingOrIsRefusedClearly) {
  if (!fs::is_directory(kModels)) GTEST_SKIP() << "assimp-testmodels is not installed";
  ScratchDir dir;
  const std::vector<std::string> models = ModelsToTry();
  ASSERT_GT(models.size(), 20u);
  size_t imported = 0, refused = 0;
  for (const std::string& name : models) {
    SCOPED_TRACE(name);
    const std::string path = kModels + name, out = dir / "scene.v3d", png = dir / "scene.png";
    fs::remove(out);
    const ProgramRun run = VeskTool("import '" + path + "' -o " + out);
    ASSERT_TRUE(run.status == 0 || run.status == 1) << "crashed or aborted: " << run.output;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;  // UBSan
    EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
    const bool mustRefuse = kBroken.count(name) || name.rfind("invalid/", 0) == 0;
    if (run.status == 1) {
      ++refused;
      EXPECT_NE(run.output.find("vesk-tool import: cannot import " + path + ": "), std::string::npos) << run.output;
      EXPECT_FALSE(fs::exists(out)) << "a refused import writes nothing";
      EXPECT_FALSE(fs::exists(out + ".tmp"));
      if (name == kOutOfMemory) {
        EXPECT_NE(run.output.find("MB an import may use"), std::string::npos) << run.output;
      }
      continue;
    }
    ++imported;
    EXPECT_FALSE(mustRefuse) << "a damaged file was imported: " << run.output;
    const ProgramRun info = VeskTool("scene-info " + out);
    EXPECT_EQ(info.status, 0) << info.output;
    const ProgramRun render = VeskTool("render " + out + " --mode 80x60 -o " + png);
    ASSERT_EQ(render.status, 0) << render.output;
    const Picture picture = ReadPngFile(png);
    ASSERT_EQ(picture.width, 80);
    if (!kInvisible.count(name)) {
      EXPECT_FALSE(AllClear(picture)) << "the first camera shows nothing";
    }
  }
  std::printf("%zu models tried: %zu imported, %zu refused%s\n", models.size(), imported, refused,
              kSanitized ? " (sanitizer subset)" : "");
}
