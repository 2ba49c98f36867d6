#pragma once
// Turns a sample-show scene into the V3D writer's description: pictures
// become JPEG files, points keep the files' Z-up axes, and morph frames are
// stored in the engine's Y-up axes, since the reader takes them unconverted.
#include "tools/authoring/SampleSceneModel.h"
#include "tools/authoring/V3DWriter.h"

V3DScene ExportScene(const showscene::Scene& scene);
