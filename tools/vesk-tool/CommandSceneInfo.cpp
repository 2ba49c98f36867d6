// vesk-tool scene-info FILE [--json]: describes a V3D scene as the engine
// loads it (converted axes, degrees), or the fault that refuses it.
#include <cstdio>
#include <string>
#include <vector>

#include "scene3d/VKL_Scene3D.h"
#include "tools/vesk-tool/ToolCommands.h"
#include "tools/vesk-tool/ToolSceneLoad.h"

namespace {
// A described value: a scalar, a list or a record of named values. The
// same tree prints as indented text or as JSON.
struct Info {
  // Kind decides how PrintJson and PrintText render a node; a default-built Info is an empty
  // Record, which is why Add(key, Info{}) opens a nested record.
  enum Kind { Number, Text, List, Record } kind = Record;
  // The formatted number for Number, the raw string for Text; List and Record leave it empty and
  // carry their content in items.
  std::string value;
  std::vector<std::pair<std::string, Info>> items;  // keys are empty in lists

  // Returns a reference to the new child so callers can fill nested records in place; that
  // reference stays valid only until the next Add on the same parent, because emplace_back may
  // reallocate items.
  Info& Add(const std::string& key, Info info) {
    items.emplace_back(key, std::move(info));
    return items.back().second;
  }
};

Info Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v + 0.0);  // no "-0"
  return Info{Info::Number, text, {}};
}
Info Str(const std::string& s) { return Info{Info::Text, s, {}}; }
Info ListOf() { return Info{Info::List, "", {}}; }
// n is 3 for points and axes, 4 for RGBA colours and 2 for the glow limit and size pairs.
Info Point(const float* p, int n = 3) {
  Info list = ListOf();
  for (int i = 0; i < n; ++i) list.Add("", Num(p[i]));
  return list;
}
Info AxisAngleInfo(const AxisAngle& r) {
  Info info;
  const float axis[3] = {r.x, r.y, r.z};
  info.Add("axis", Point(axis));
  info.Add("angle", Num(r.angle));
  return info;
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Scalars, and lists or records of scalars, print on one line.
bool Inline(const Info& info) {
  if (info.kind == Info::Number || info.kind == Info::Text) return true;
  for (const auto& item : info.items)
    if (item.second.kind == Info::List || item.second.kind == Info::Record) return false;
  return true;
}

void PrintJson(const Info& info, int depth) {
  // pad indents this node's children one level deeper than its closing bracket, which uses
  // 2*depth; e.g. at depth 1 children get 4 spaces and the bracket 2.
  const std::string pad(2 * depth + 2, ' ');
  switch (info.kind) {
    case Info::Number: std::printf("%s", info.value.c_str()); return;
    case Info::Text: std::printf("%s", JsonString(info.value).c_str()); return;
    case Info::List:
    case Info::Record: {
      const bool list = info.kind == Info::List;
      const bool flat = Inline(info);
      std::printf("%c", list ? '[' : '{');
      for (size_t i = 0; i < info.items.size(); ++i) {
        // Flat nodes separate items with ", " on one line, giving [1, 2, 3]; other nodes put a
        // newline and pad before each item, after the comma.
        std::printf("%s%s", i ? "," : "", flat ? (i ? " " : "") : ("\n" + pad).c_str());
        if (!list) std::printf("%s: ", JsonString(info.items[i].first).c_str());
        PrintJson(info.items[i].second, depth + 1);
      }
      // The closing bracket gets its own line only when items were broken over lines; an empty
      // node is flat, so it prints as {} or [].
      if (!flat && !info.items.empty()) std::printf("\n%s", std::string(2 * depth, ' ').c_str());
      std::printf("%c", list ? ']' : '}');
    }
  }
}

// Prints only the children of info, never info itself, so the top record's keys start at column 0;
// list items take "-" as their label.
void PrintText(const Info& info, int depth) {
  const std::string pad(2 * depth, ' ');
  for (const auto& [key, value] : info.items) {
    const std::string label = key.empty() ? "-" : key + ":";
    if (value.kind == Info::Number) {
      std::printf("%s%s %s\n", pad.c_str(), label.c_str(), value.value.c_str());
    } else if (value.kind == Info::Text) {
      // Text goes through the JSON escaping here too, so quotes and odd bytes in names stay
      // visible and unambiguous.
      std::printf("%s%s %s\n", pad.c_str(), label.c_str(), JsonString(value.value).c_str());
    } else if (value.items.empty()) {
      std::printf("%s%s none\n", pad.c_str(), label.c_str());
    } else if (value.kind == Info::List && Inline(value)) {
      std::printf("%s%s (", pad.c_str(), label.c_str());
      for (size_t i = 0; i < value.items.size(); ++i)
        std::printf("%s%s", i ? ", " : "", value.items[i].second.value.c_str());
      std::printf(")\n");
    } else {
      std::printf("%s%s\n", pad.c_str(), label.c_str());
      PrintText(value, depth + 1);
    }
  }
}

// Text output shows this many vertices per object; JSON shows them all.
const uint32_t kTextVertices = 4;

// allVertices is the --json flag; it changes both how many vertices are listed and the key they
// are listed under.
Info ObjectInfo(const SceneObject& o, bool allVertices) {
  Info info;
  info.Add("name", Str(o.name));
  info.Add("pivot", Point(o.position));
  info.Add("vertices", Num(o.vertexCount));
  info.Add("faces", Num(o.faceCount));
  info.Add("textureVertices", Num(o.texVertexCount));
  info.Add("material", Num(o.materialIndex));
  Info& tracks = info.Add("tracks", Info{});
  // Each animated track reports its key count and only the value of the first key.
  if (o.posAnimated) {
    Info& t = tracks.Add("position", Info{});
    t.Add("keys", Num(o.posKeyCount));
    t.Add("first", Point(o.keys[0].position));
  }
  if (o.rotAnimated) {
    Info& t = tracks.Add("rotation", Info{});
    t.Add("keys", Num(o.rotKeyCount));
    t.Add("first", AxisAngleInfo(o.keys[0].rotation));
  }
  if (o.scaleAnimated) {
    Info& t = tracks.Add("scale", Info{});
    t.Add("keys", Num(o.scaleKeyCount));
    t.Add("first", Point(o.keys[0].scale));
  }
  if (o.morphAnimated) {
    Info& t = tracks.Add("morph", Info{});
    const MorphVertex& m = o.keys[0].morph[0];
    const float first[3] = {m.x, m.y, m.z};
    t.Add("firstVertex", Point(first));
  }
  // E.g. an object with 1200 vertices lists 4 under firstVertexPositions in text, but all 1200
  // under vertexPositions in JSON; a 2-vertex object lists 2 either way.
  const uint32_t shown = allVertices ? o.vertexCount : std::min(o.vertexCount, kTextVertices);
  Info& vertices = info.Add(allVertices ? "vertexPositions" : "firstVertexPositions", ListOf());
  for (uint32_t i = 0; i < shown; ++i) vertices.Add("", Point(o.vertices[i].position));
  return info;
}

Info MaterialInfo(const SceneMaterial& m) {
  Info info;
  // A material that is not multi reports 0 sub-materials, whatever subMaterialCount holds.
  info.Add("subMaterials", Num(m.multi ? m.subMaterialCount : 0));
  info.Add("ambient", Point(m.ambient, 4));
  info.Add("diffuse", Point(m.diffuse, 4));
  info.Add("specular", Point(m.specular, 4));
  info.Add("shininess", Num(m.shininess));
  info.Add("opacity", Num(m.opacity));
  info.Add("lineWidth", Num(m.lineWidth));
  Info& textures = info.Add("textures", ListOf());
  for (uint32_t k = 0; k < m.TextureCount(); ++k) {
    const TextureSlot& s = m.slots[k];
    // Each slot up to TextureCount shows "W x H" when it has pixels, otherwise "none", so unloaded
    // slots still keep their position in the list.
    textures.Add("", Str(s.pixels ? std::to_string(s.width) + " x " + std::to_string(s.height) : "none"));
  }
  return info;
}

Info CameraInfo(const SceneCamera& c) {
  Info info;
  info.Add("name", Str(c.name));
  info.Add("position", Point(c.position));
  info.Add("target", Point(c.target));
  const float rotations[3] = {c.turnY, c.tiltX, c.rollZ};
  info.Add("turnTiltRoll", Point(rotations));
  Info& tracks = info.Add("tracks", Info{});
  if (c.fovAnimated) tracks.Add("fovFirst", Num(c.fovTrack[0]));
  if (c.posAnimated) {
    tracks.Add("positionKeys", Num(c.posKeyCount));
    tracks.Add("rotationKeys", Num(c.rotKeyCount));
  }
  if (c.targetAnimated) tracks.Add("targetKeys", Num(c.targetKeyCount));
  return info;
}

Info LightInfo(const SceneLight& l) {
  Info info;
  info.Add("position", Point(l.position));
  if (l.hasTarget) info.Add("target", Point(l.target));
  info.Add("ambient", Point(l.ambient, 4));
  info.Add("diffuse", Point(l.diffuse, 4));
  info.Add("specular", Point(l.specular, 4));
  // The limit is cast to float so the pair can go through Point with the float size.
  const float glowA[2] = {static_cast<float>(l.glowLimitA), l.glowSizeA};
  const float glowB[2] = {static_cast<float>(l.glowLimitB), l.glowSizeB};
  info.Add("glowALimitSize", Point(glowA, 2));
  info.Add("glowBLimitSize", Point(glowB, 2));
  Info& tracks = info.Add("tracks", Info{});
  if (l.posAnimated) tracks.Add("positionKeys", Num(l.posKeyCount));
  if (l.targetAnimated) tracks.Add("targetKeys", Num(l.targetKeyCount));
  return info;
}

Info PathInfo(const BezierPath& p) {
  Info info;
  info.Add("name", Str(p.name));
  info.Add("pivot", Point(p.pivot));
  Info& points = info.Add("points", ListOf());
  // points and coefficients are parallel lists, each with pointCount entries.
  for (int i = 0; i < p.pointCount; ++i) {
    const float q[3] = {p.points[i].x, p.points[i].y, p.points[i].z};
    points.Add("", Point(q));
  }
  Info& coefficients = info.Add("coefficients", ListOf());
  for (int i = 0; i < p.pointCount; ++i) coefficients.Add("", Num(p.coefficients[i]));
  return info;
}

// json only decides how many vertices ObjectInfo lists; every other part of the tree is the same
// for both formats.
Info SceneInfo(const std::string& file, const Scene3D& s, bool json) {
  Info info;
  info.Add("file", Str(file));
  info.Add("frames", Num(s.frameCount));
  // Name and count pairs, so the counts record keeps this fixed key order.
  const struct {
    const char* name;
    uint32_t count;
  } counts[] = {{"objects", s.objectCount}, {"materials", s.materialCount}, {"cameras", s.cameraCount},
                {"lights", s.lightCount}, {"paths", s.pathCount}};
  Info& countInfo = info.Add("counts", Info{});
  for (const auto& c : counts) countInfo.Add(c.name, Num(c.count));
  Info& objects = info.Add("objects", ListOf());
  for (uint32_t i = 0; i < s.objectCount; ++i) objects.Add("", ObjectInfo(s.objects[i], json));
  Info& materials = info.Add("materials", ListOf());
  for (uint32_t i = 0; i < s.materialCount; ++i) materials.Add("", MaterialInfo(s.materials[i]));
  Info& cameras = info.Add("cameras", ListOf());
  for (uint32_t i = 0; i < s.cameraCount; ++i) cameras.Add("", CameraInfo(s.cameras[i]));
  Info& lights = info.Add("lights", ListOf());
  for (uint32_t i = 0; i < s.lightCount; ++i) lights.Add("", LightInfo(s.lights[i]));
  Info& paths = info.Add("paths", ListOf());
  for (uint32_t i = 0; i < s.pathCount; ++i) paths.Add("", PathInfo(s.paths[i]));
  return info;
}

}  // namespace

int RunSceneInfo(const Args& args) {
  // Accepts only "FILE" or "FILE --json"; e.g. "FILE --xml" or three arguments print the usage and
  // return 2.
  const bool json = args.size() == 2 && args[1] == "--json";
  if (args.empty() || args.size() > 2 || (args.size() == 2 && !json)) {
    std::fprintf(stderr, "usage: vesk-tool scene-info FILE [--json]\n");
    return 2;
  }
  Scene3D scene;
  // A refused scene is reported on stdout, not stderr, as a one-line JSON object with "refused"
  // under --json, and the command returns 1.
  if (!LoadToolScene(args[0], scene)) {
    const std::string fault = scene.LoadFault();
    if (json) {
      std::printf("{\"file\": %s, \"refused\": %s}\n", JsonString(args[0]).c_str(), JsonString(fault).c_str());
    } else {
      std::printf("%s: refused: %s\n", args[0].c_str(), fault.c_str());
    }
    return 1;
  }
  const Info info = SceneInfo(args[0], scene, json);
  if (json) {
    PrintJson(info, 0);
    // PrintJson ends without a newline, so one is printed here.
    std::printf("\n");
  } else {
    PrintText(info, 0);
  }
  return 0;
}
