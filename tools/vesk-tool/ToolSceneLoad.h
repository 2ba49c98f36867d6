#pragma once
// Loading a V3D scene for a vesk-tool command.
#include <string>

class Scene3D;

// Loads `file` into `scene` inside a fresh scratch working directory, so the
// loader's BEZIER1.LOG does not land in the user's directory. True when the
// scene loaded without a fault (scene.LoadFault() says why otherwise).
bool LoadSceneInScratch(const std::string& file, Scene3D& scene);

// The same without a GL context: the extension set-up sees a driver that
// offers both extensions, so loading shows no extension notices.
bool LoadToolScene(const std::string& file, Scene3D& scene);
