#include "tools/authoring/SampleScenes.h"

#include <cmath>
#include <string>

namespace showscene {

namespace {

using namespace shape;
using namespace texgen;

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

Vec3 V(float x, float y, float z) { return {x, y, z}; }

Material Plain(const std::string& name, RgbImage image, Colour diffuse, float transparency = 0) {
  Material m;
  m.diffuse = diffuse;
  m.ambient = {diffuse.r * 0.3f, diffuse.g * 0.3f, diffuse.b * 0.3f};
  m.transparency = transparency;
  m.textures.push_back({name, std::move(image)});
  return m;
}

// A base texture and an environment picture: the two-layer draw variants
// use sub-material 1 as their second layer.
Material Layered(const std::string& name, RgbImage base, RgbImage environment, Colour diffuse) {
  Material m = Plain(name + "1.jpg", std::move(base), diffuse);
  m.shininess = 0.5f;
  m.textures.push_back({name + "2.jpg", std::move(environment)});
  return m;
}

Object Static(const std::string& name, Mesh mesh, int material) {
  Object o;
  o.name = name;
  o.pivot = Centre(mesh);
  o.mesh = std::move(mesh);
  o.material = material;
  return o;
}

// An object whose pivot is its centre and which turns steadily.
Object Spinning(const std::string& name, Mesh mesh, int material, int frames, Vec3 axis,
                float degrees) {
  Object o = Static(name, std::move(mesh), material);
  o.rotations = Spin(frames, axis, degrees);
  return o;
}

Camera FixedCamera(const std::string& name, Vec3 position, Vec3 target) {
  return {name, position, target, {}, {}, {}};
}

Camera OrbitingCamera(const std::string& name, int frames, Vec3 target, float radius, float height,
                      float turns, float phase) {
  Camera c;
  c.name = name;
  c.positions = Orbit(frames, target, radius, height, turns, phase);
  c.targets = Track(frames, [=](float) { return target; });
  c.position = c.positions[0];
  c.target = target;
  return c;
}

// A light without a target shines into the screen from where it is, whatever
// the camera: the composition's narrow spot cones then light what lies
// behind it, seen from the camera.
Light Omni(Vec3 position, Colour colour) {
  Light l;
  l.position = position;
  l.colour = colour;
  return l;
}

Light Spot(Vec3 position, Vec3 target, Colour colour) {
  Light l = Omni(position, colour);
  l.hasTarget = true;
  l.target = target;
  return l;
}

Light Circling(int frames, Vec3 centre, float radius, float height, float turns, float phase,
               Colour colour) {
  Light l = Omni({}, colour);
  l.positions = Orbit(frames, centre, radius, height, turns, phase);
  l.position = l.positions[0];
  return l;
}

// A rocky shell: a sphere seen from inside with its radius bumped.
Mesh Cave(float radius, int segments, int rings) {
  return Inverted(GridSurface(segments, rings, [=](float u, float v) {
    const float theta = u * kTwoPi, phi = v * kPi;
    const float bump = 1.0f + 0.12f * std::sin(5 * theta) * std::sin(7 * phi) +
                       0.05f * std::sin(13 * theta + 3 * phi);
    const float r = radius * (v < 0.02f || v > 0.98f ? 1.0f : bump);
    return Vec3{r * std::sin(phi) * std::cos(theta), r * std::sin(phi) * std::sin(theta),
                -r * std::cos(phi)};
  }, 4, 2));
}

// Capital letters as thin slabs in the X-Z plane, facing -Y, centred on origin.
Mesh Lettering(const std::string& text, float cell) {
  Mesh mesh;
  const float width = (text.size() * 6 - 1) * cell;
  for (size_t i = 0; i < text.size(); ++i)
    for (int row = 0; row < 7; ++row)
      for (int column = 0; column < 5; ++column) {
        if (!GlyphPixel(text[i], column, row)) continue;
        const float x = (i * 6 + column) * cell - width / 2, z = (3.5f - row) * cell;
        Mesh quad = Transformed(Plane(cell * 0.92f, cell * 0.92f, 1, 1), [&](Vec3 p) {
          return Vec3{x + cell / 2 + p.x, 0, z - cell / 2 + p.y};
        });
        mesh = Merged(mesh, quad);
      }
  ComputeNormals(mesh);
  return mesh;
}

// The surface of a shape at loop time t, rippling: used for morph tracks.
std::vector<std::vector<Vec3>> Ripples(const Mesh& mesh, int frames, float height, float waves) {
  std::vector<std::vector<Vec3>> out;
  const Vec3 c = Centre(mesh);
  for (int f = 0; f <= frames; ++f) {
    const float t = LoopTime(f, frames);
    std::vector<Vec3> shape = mesh.vertices;
    for (Vec3& p : shape) {
      const float r = std::hypot(p.x - c.x, p.y - c.y);
      p.z += height * std::sin(r / 40.0f * waves * kTwoPi - t * kTwoPi * 2);
    }
    out.push_back(std::move(shape));
  }
  return out;
}

}  // namespace

// Slot 2: a spiky star turning at the centre, a glowing sphere orbiting it, an outer ring
// tumbling round both, a chequered floor; five lights, six cameras.
Scene StarScene() {
  const int F = 300;
  Scene s{"test01.v3d", F, {}, {}, {}, {}, {}};
  s.materials = {
      Plain("plasma.jpg", Plasma(128, 128, kCoolPalette, 1), {0.8f, 0.9f, 1.0f}),
      Plain("circuit.jpg", Circuit(128, 128, kWarmPalette, 2), {1.0f, 0.8f, 0.6f}),
      Plain("marble.jpg", Marble(128, 128, kWarmPalette, 3), {1.0f, 0.9f, 0.7f}),
      Plain("checker.jpg", Checker(128, 128, 8, {0.15f, 0.1f, 0.25f}, {0.5f, 0.45f, 0.7f}),
            {0.9f, 0.9f, 1.0f}),
  };
  Object inner = Spinning("INNER", Sphere(30, 32, 16), 0, F, V(0, 0, 1), 2.0f);
  inner.scales = Breathe(F, 0.15f, 4);
  inner.positions = Orbit(F, V(0, 0, 0), 75, 10, 2, 0.25f);
  s.objects.push_back(inner);
  Object outer = Spinning("OUTER", Torus(85, 9, 48, 12), 1, F, V(1, 0.3f, 0), 0.7f);
  s.objects.push_back(outer);
  s.objects.push_back(Spinning("STAR", MorphVariant(1, 42), 2, F, V(0.3f, 1, 0.5f), 1.3f));
  s.objects.push_back(Static("Box01", Box(20, 20, 20), 1));
  s.objects.push_back(Static("Floor", Translated(Plane(700, 700, 40, 40, 6), V(0, 0, -70)), 3));
  s.lights = {
      Circling(F, V(0, 0, 0), 100, 60, 1, 0.0f, {1.0f, 0.6f, 0.3f}),
      Circling(F, V(0, 0, 0), 100, -40, -1, 0.5f, {0.3f, 0.6f, 1.0f}),
      Spot(V(200, -200, 250), V(0, 0, 0), {0.8f, 0.8f, 0.9f}),
      Spot(V(-250, 100, 200), V(0, 0, -60), {0.6f, 0.4f, 0.8f}),
      Spot(V(0, 250, -20), V(0, 0, 0), {0.4f, 0.7f, 0.6f}),
  };
  // The first spot sweeps its beam round the centre.
  s.lights[2].targets = Orbit(F, V(0, 0, 0), 60, 0, 2, 0.0f);
  s.cameras = {
      OrbitingCamera("Camera01", F, V(0, 0, 0), 240, 70, 1, 0.0f),
      OrbitingCamera("Camera02", F, V(0, 0, 0), 270, -10, -1, 0.25f),
      FixedCamera("Camera03", V(40, -60, 320), V(0, 0, 0)),
      OrbitingCamera("Camera04", F, V(0, 0, 10), 280, 90, 2, 0.6f),
      FixedCamera("Camera05", V(-380, -260, 60), V(0, 0, 0)),
      OrbitingCamera("Camera06", F, V(0, 0, 0), 520, 120, 0.5f, 0.1f),
  };
  // A slow zoom on the fixed side camera.
  for (int f = 0; f <= F; ++f)
    s.cameras[4].fovRadians.push_back((40.0f + 20.0f * std::sin(kTwoPi * LoopTime(f, F))) * kPi / 180);
  s.paths.push_back({"StarPath", V(0, 0, 0),
                     {V(-150, 0, 0), V(-50, 120, 40), V(50, -120, 40), V(150, 0, 0)}});
  return s;
}

// Slot 3: a marble backdrop, the gamut ribbon with its three flights (frames
// 51-66 in, 95-108 a loop, 180-191 away), four rings round the drooler.
Scene GamutScene() {
  const int F = 240;
  Scene s{"test02.v3d", F, {}, {}, {}, {}, {}};
  s.materials = {
      Layered("back", Dimmed(Marble(128, 128, kCoolPalette, 7), 0.7f), EnvironmentMap(64, 64, kCoolPalette),
              {0.7f, 0.8f, 1.0f}),
      Layered("gamut", Plasma(128, 128, kWarmPalette, 8), EnvironmentMap(64, 64, kWarmPalette),
              {1.0f, 0.9f, 0.8f}),
      Plain("drool.jpg", EnvironmentMap(128, 128, kAcidPalette), {0.8f, 1.0f, 0.7f}),
  };
  s.objects.push_back(Static("BACK", Cave(420, 32, 16), 0));
  Object gamut = Spinning("GAMUT", Torus(40, 12, 40, 10), 1, F, V(1, 1, 0), 3.0f);
  gamut.positions = Track(F, [](float) { return V(0, 0, 0); });
  for (int f = 0; f <= F; ++f) {
    Vec3 p = V(-600, 0, 0);  // parked out of view
    if (f > 50 && f <= 66) p = V(-600 + 600 * (f - 50) / 16.0f, 0, 40 * std::sin((f - 50) / 16.0f * kPi));
    if (f > 66) p = V(0, 0, 0);
    if (f >= 95 && f <= 108) {
      const float a = (f - 95) / 13.0f * kTwoPi;
      p = V(90 * std::sin(a), 0, 60 * (1 - std::cos(a)));
    }
    if (f >= 180) p = V(0, 0, std::min(1.0f, (f - 179) / 12.0f) * 700);
    gamut.positions[f] = p;
  }
  s.objects.push_back(gamut);
  for (int k = 0; k < 4; ++k) {
    Object ring = Spinning("GAMUT0" + std::to_string(k + 1), Torus(22, 3, 32, 8), 1, F,
                           V(k % 2, 1, 0.5f * k), 2.0f + k);
    ring.positions = Orbit(F, V(0, 0, 0), 95 + 12 * k, 25 * (k - 1.5f), k % 2 ? -1 : 1, k / 4.0f);
    s.objects.push_back(ring);
  }
  // The deform programs tear the drooler into shards: kept small, so they
  // fly round it instead of filling the view.
  Object drooler = Spinning("Drooler", Sphere(28, 64, 40), 2, F, V(0, 0, 1), 0.8f);
  s.objects.push_back(drooler);
  s.lights = {
      Circling(F, V(0, 0, 0), 70, 110, 1, 0.0f, {1.0f, 0.5f, 0.2f}),
      Circling(F, V(0, 0, 0), 80, -100, -1, 0.3f, {0.2f, 0.5f, 1.0f}),
      Circling(F, V(0, 0, 0), 60, 130, 2, 0.6f, {0.7f, 1.0f, 0.4f}),
      Spot(V(0, -300, 200), V(0, 0, 0), {0.9f, 0.9f, 0.9f}),
  };
  s.cameras = {
      OrbitingCamera("Camera01", F, V(0, 0, 0), 200, 20, 1, 0.1f),
      OrbitingCamera("Camera02", F, V(0, 0, 0), 260, 90, -1, 0.4f),
      FixedCamera("Camera03", V(0, -320, 90), V(0, 0, 20)),
      OrbitingCamera("Camera04", F, V(0, 0, 30), 250, -70, 0.5f, 0.8f),
  };
  return s;
}

// Slot 4: the roots ball and its four morph targets (same grid), a flower of
// the last one below it, a banded shell and a turning ring.
Scene RootsScene() {
  const int F = 300;
  Scene s{"test03.v3d", F, {}, {}, {}, {}, {}};
  s.materials = {
      Layered("roots", Marble(128, 128, kAcidPalette, 11), EnvironmentMap(64, 64, kAcidPalette),
              {0.8f, 1.0f, 0.7f}),
      Plain("shell.jpg", Rings(128, 128, kCoolPalette, 9), {0.7f, 0.8f, 1.0f}),
      Plain("halo.jpg", Plasma(64, 64, kWarmPalette, 12), {1.0f, 0.8f, 0.6f}),
  };
  s.objects.push_back(Static("roots", MorphVariant(0, 50), 0));
  for (int k = 1; k <= 3; ++k)
    s.objects.push_back(Static("roots0" + std::to_string(k), MorphVariant(k, 50), 0));
  s.objects.push_back(Static("roots04", Translated(MorphVariant(4, 50), V(0, 0, -80)), 0));
  s.objects.push_back(Static("OUT", Inverted(Sphere(320, 32, 16)), 1));
  s.objects.push_back(Spinning("OUT01", Torus(115, 5, 48, 8), 2, F, V(1, 0, 0.2f), 0.9f));
  s.lights = {
      Circling(F, V(0, 0, 0), 75, 70, 1, 0.0f, {0.4f, 1.0f, 0.5f}),
      Circling(F, V(0, 0, 0), 80, -60, -1, 0.5f, {1.0f, 0.4f, 0.7f}),
      Spot(V(200, -150, 200), V(0, 0, 0), {0.8f, 0.8f, 0.8f}),
      Spot(V(-200, -150, -100), V(0, 0, 0), {0.5f, 0.5f, 0.9f}),
      Circling(F, V(0, 0, 0), 150, 140, 2, 0.25f, {1.0f, 0.9f, 0.5f}),
      Circling(F, V(0, 0, 0), 150, -140, -2, 0.75f, {0.5f, 0.9f, 1.0f}),
  };
  s.cameras = {
      OrbitingCamera("Camera01", F, V(0, 0, 0), 200, 60, 1, 0.0f),
      OrbitingCamera("Camera02", F, V(0, 0, -20), 240, -30, -1, 0.3f),
      FixedCamera("Camera03", V(0, -230, 120), V(0, 0, -10)),
      // Inside the shell (radius 320), drifting a quarter turn round the roots.
      OrbitingCamera("Camera04", F, V(0, 0, 0), 230, 40, 0.25f, 0.875f),
      OrbitingCamera("Camera05", F, V(0, 0, 0), 230, 90, 0.5f, 0.6f),
  };
  return s;
}

// Slot 5: a rocky cave round a large torus (strands grow from its vertices
// 18 and 31), six circling lights that carry the particle systems. The
// composition gives this scene's glows a half-size of up to 321 units and
// its particles 40-100: the scene is built large, and its cameras far, so
// that these read as lights and sparks rather than as a white screen.
Scene CaveScene() {
  const int F = 300;
  Scene s{"test04.v3d", F, {}, {}, {}, {}, {}};
  s.materials = {
      Plain("rock.jpg", Dimmed(Marble(128, 128, kWarmPalette, 21), 0.6f), {0.7f, 0.6f, 0.5f}),
      Layered("centre", Plasma(128, 128, kCoolPalette, 22), EnvironmentMap(64, 64, kCoolPalette),
              {0.8f, 0.9f, 1.0f}),
  };
  s.objects.push_back(Static("COVA", Cave(9000, 48, 24), 0));
  Object centre = Spinning("CENTRE", Torus(650, 260, 64, 32), 1, F, V(0.3f, 1, 0.2f), 0.6f);
  s.objects.push_back(centre);
  for (int k = 0; k < 6; ++k)
    s.lights.push_back(Circling(F, V(0, 0, 0), 1250 + 160 * k, 450 * std::sin(k * 1.3f), k % 2 ? -1 : 1,
                                k / 6.0f, {0.5f + 0.5f * (k % 3 == 0), 0.5f + 0.5f * (k % 3 == 1),
                                           0.5f + 0.5f * (k % 3 == 2)}));
  s.lights.push_back(Spot(V(0, 0, 1600), V(0, 0, 0), {0.9f, 0.8f, 0.7f}));
  // Fields of view 20, 30, 30 and 60 degrees (set by the composition).
  s.cameras = {
      OrbitingCamera("Camera01", F, V(0, 0, 0), 7600, 1400, 0.5f, 0.0f),
      FixedCamera("Camera02", V(3300, -4300, 900), V(0, 0, 0)),
      OrbitingCamera("Camera03", F, V(0, 0, 0), 5600, -900, -0.5f, 0.5f),
      OrbitingCamera("Camera04", F, V(0, 0, 0), 3300, 1500, 1, 0.2f),
  };
  return s;
}

// Slot 1: a plane and five boxes dancing in a row, in fog; light 2 carries
// the lens flare and stays ahead of the one camera.
Scene BoxesScene() {
  const int F = 300;
  Scene s{"fx01.v3d", F, {}, {}, {}, {}, {}};
  s.materials = {
      Layered("ground", Checker(128, 128, 8, {0.2f, 0.1f, 0.15f}, {0.8f, 0.6f, 0.5f}),
              EnvironmentMap(64, 64, kWarmPalette), {1.0f, 0.9f, 0.8f}),
      Layered("box", Circuit(64, 64, kAcidPalette, 31), EnvironmentMap(64, 64, kCoolPalette),
              {0.9f, 1.0f, 0.9f}),
  };
  s.objects.push_back(Static("Plane01", Translated(Plane(600, 600, 24, 24, 10), V(0, 0, -20)), 0));
  // Five boxes hopping in a ring; the camera circles well outside it, so in
  // the fog they stay boxes and never fill the view.
  for (int k = 0; k < 5; ++k) {
    const float a = kTwoPi * k / 5;
    const Vec3 at = V(45 * std::cos(a), 45 * std::sin(a), 0);
    Object box = Spinning("Box0" + std::to_string(k + 1), Translated(Box(22, 22, 22, 2), at), 1, F,
                          V(k % 2, 1, 0.4f), 3.0f + k);
    box.positions = Track(F, [=](float t) {
      return V(at.x, at.y, 10 + 18 * std::fabs(std::sin(kTwoPi * (t * 4 + k * 0.2f))));
    });
    box.scales = Breathe(F, 0.2f, 8);
    s.objects.push_back(box);
  }
  s.cameras = {OrbitingCamera("Camera01", F, V(0, 0, 8), 150, 45, 1, 0.75f)};
  const std::vector<Vec3> eye = s.cameras[0].positions;
  // The fog colours a glow's whole square, so the glowing lights 0, 1 and 3
  // shine from high above, out of view, and the flare light is far away in
  // the sky: small squares, with the flare drawn unfogged in front.
  s.lights = {
      Circling(F, V(0, 0, 0), 60, 420, 1, 0.0f, {1.0f, 0.7f, 0.5f}),
      Circling(F, V(0, 0, 0), 60, 420, 1, 0.5f, {0.5f, 0.7f, 1.0f}),
      Omni(V(0, 0, 0), {1.0f, 0.95f, 0.8f}),
      Spot(V(0, 0, 520), V(0, 0, 0), {0.8f, 0.8f, 0.8f}),
      Omni(V(150, 150, 30), {0.9f, 0.4f, 0.6f}),
      Omni(V(-150, -150, 30), {0.4f, 0.9f, 0.6f}),
  };
  // Lights 4 and 5 (wide cones, no glow) ride just behind the camera, left
  // and right of it: head lamps that light whatever it looks at.
  for (int k = 0; k < 2; ++k) {
    Light& lamp = s.lights[4 + k];
    for (const Vec3& p : eye) {
      const float side = k ? -30.0f : 30.0f;
      lamp.positions.push_back(V(p.x * 1.2f - p.y / 150 * side, p.y * 1.2f + p.x / 150 * side, p.z + 20));
    }
    lamp.position = lamp.positions[0];
  }
  // The flare light: beyond the boxes, seen from the camera, up in the sky.
  Light& flare = s.lights[2];
  for (const Vec3& p : eye) flare.positions.push_back(V(-p.x * 6.0f, -p.y * 6.0f, 260));
  flare.position = flare.positions[0];
  return s;
}

// Slot 7: four discs in a square, each turning its own way; one ripples.
Scene DiscsScene() {
  const int F = 200;
  Scene s{"fx02.v3d", F, {}, {}, {}, {}, {}};
  for (int k = 0; k < 4; ++k)
    s.materials.push_back(Plain("cd" + std::to_string(k + 1) + ".jpg",
                                Rings(64, 64, k % 2 ? kWarmPalette : kCoolPalette, 5 + k),
                                {1.0f, 1.0f, 1.0f}));
  for (int k = 0; k < 4; ++k) {
    const Vec3 at = V(k % 2 ? 62.0f : -62.0f, 0, k < 2 ? 58.0f : -58.0f);
    Mesh disc = Transformed(DoubleSided(Ring(10, 56, 48)), [&](Vec3 p) { return V(at.x + p.x, at.y + p.z, at.z + p.y); });
    if (k == 2) {
      Object cd = Static("CD3", disc, k);
      cd.morphFrames = Ripples(disc, F, 4, 1.5f);
      s.objects.push_back(cd);
      continue;
    }
    s.objects.push_back(Spinning("CD" + std::to_string(k + 1), disc, k, F, V(k == 1, 1, k == 3), 2.5f + k));
  }
  for (int k = 0; k < 8; ++k)
    s.lights.push_back(Circling(F, V(0, 0, 0), 120, 60 * std::cos(k * 0.8f), k % 2 ? 1 : -1, k / 8.0f,
                                {0.6f + 0.4f * (k % 2), 0.6f + 0.4f * (k % 3 == 0), 0.8f}));
  s.cameras = {
      FixedCamera("Camera01", V(0, -260, 0), V(0, 0, 0)),
      OrbitingCamera("Camera02", F, V(0, 0, 0), 220, 40, 1, 0.75f),
      OrbitingCamera("Camera03", F, V(0, 0, 0), 160, -50, -1, 0.75f),
      FixedCamera("Camera04", V(0, -90, 180), V(0, 0, 0)),
  };
  // The composition sets no field of view here: the tracks carry one.
  for (Camera& c : s.cameras)
    for (int f = 0; f <= F; ++f)
      c.fovRadians.push_back((45.0f + 5.0f * std::sin(kTwoPi * LoopTime(f, F))) * kPi / 180);
  return s;
}

// Slot 0: two blue spheres inside fourteen turning rings "a" to "n", halos,
// a wide ring, orbiting balls, a glass box and the lettering "logo".
Scene TitleScene() {
  const int F = 150;
  Scene s{"vesk.v3d", F, {}, {}, {}, {}, {}};
  s.materials = {
      Plain("blue.jpg", EnvironmentMap(64, 64, kCoolPalette), {0.4f, 0.6f, 1.0f}),
      Plain("rings.jpg", Rings(64, 64, kCoolPalette, 6), {0.8f, 0.9f, 1.0f}),
      Plain("warm.jpg", Plasma(64, 64, kWarmPalette, 41), {1.0f, 0.8f, 0.6f}),
      Plain("logo.jpg", Plasma(32, 32, kAcidPalette, 42), {1.0f, 1.0f, 1.0f}),
  };
  s.materials[0].transparency = 0.3f;
  s.objects.push_back(Spinning("bluezin", Sphere(60, 16, 10), 0, F, V(0, 0, 1), 1.5f));
  s.objects.push_back(Spinning("bluezin01", Sphere(66, 16, 10), 0, F, V(0.2f, 0, 1), 1.1f));
  const std::string letters = "abcdefghijklmn";
  for (size_t k = 0; k < letters.size(); ++k) {
    const float axisTilt = 0.15f * k;
    s.objects.push_back(Spinning(std::string(1, letters[k]), DoubleSided(Ring(78 + 7.0f * k, 82 + 7.5f * k, 20)),
                                 k % 3 == 2 ? 2 : 1, F, V(std::cos(axisTilt), std::sin(axisTilt), 0.3f),
                                 0.6f + 0.13f * k));
  }
  s.objects.push_back(Spinning("blue", Torus(190, 3, 36, 6), 0, F, V(1, 0.2f, 0.1f), 0.4f));
  Object bola02 = Static("bola02", Sphere(12, 10, 6), 2);
  bola02.positions = Orbit(F, V(0, 0, 0), 150, 30, 1, 0.0f);
  s.objects.push_back(bola02);
  s.objects.push_back(Spinning("h01", DoubleSided(Ring(200, 206, 24)), 1, F, V(0, 1, 0), 0.8f));
  s.objects.push_back(Spinning("h02", DoubleSided(Ring(214, 218, 24)), 1, F, V(1, 0, 0), -0.6f));
  s.objects.push_back(Spinning("Box01", Box(30, 30, 30), 2, F, V(1, 1, 1), 1.7f));
  Object bola03 = Static("bola03", Sphere(9, 10, 6), 2);
  bola03.positions = Orbit(F, V(0, 0, 0), 120, -40, -2, 0.5f);
  s.objects.push_back(bola03);
  Object logo = Static("logo", Lettering("VESK", 9), 3);
  logo.positions = Track(F, [](float t) { return V(0, -120, 95 + 6 * std::sin(kTwoPi * t * 2)); });
  logo.mesh = Translated(logo.mesh, V(0, -120, 95));
  logo.pivot = V(0, -120, 95);
  s.objects.push_back(logo);
  s.lights = {
      Circling(F, V(0, 0, 0), 150, 80, 1, 0.0f, {0.5f, 0.7f, 1.0f}),
      Circling(F, V(0, 0, 0), 150, -60, -1, 0.5f, {1.0f, 0.6f, 0.4f}),
      Spot(V(0, -400, 300), V(0, 0, 0), {0.9f, 0.9f, 1.0f}),
      Omni(V(300, 0, 0), {0.4f, 0.4f, 0.8f}),
      Omni(V(-300, 0, 0), {0.8f, 0.4f, 0.4f}),
      Omni(V(0, 300, 100), {0.6f, 0.8f, 0.6f}),
  };
  s.cameras = {
      FixedCamera("Camera01", V(0, -470, 120), V(0, 0, 30)),
      OrbitingCamera("Camera02", F, V(0, 0, 0), 650, 150, 1, 0.75f),
      FixedCamera("Camera03", V(0, -1100, 60), V(0, 0, 20)),
      OrbitingCamera("Camera04", F, V(0, 0, 0), 600, -120, -1, 0.0f),
      FixedCamera("Camera05", V(900, -900, 300), V(0, 0, 0)),
      FixedCamera("Camera06", V(-1000, -600, -200), V(0, 0, 0)),
      FixedCamera("Camera07", V(0, -40, 1500), V(0, 0, 0)),
      OrbitingCamera("Camera08", F, V(0, -120, 95), 1300, 200, 0.5f, 0.75f),
  };
  s.paths.push_back({"TitlePath", V(0, 0, 0), {V(0, -700, 160), V(300, -300, 100), V(0, 0, 40)}});
  return s;
}

std::vector<Scene> SampleScenes() {
  return {StarScene(), GamutScene(), RootsScene(), CaveScene(), BoxesScene(), DiscsScene(), TitleScene()};
}

}  // namespace showscene
