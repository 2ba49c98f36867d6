#pragma once
// The seven scenes of the sample show, with every object, camera and light
// that the show's composition and actions address.
#include <vector>

#include "tools/authoring/SampleSceneModel.h"

namespace showscene {

Scene TitleScene();        // vesk.v3d, slot 0: the title, rings round two blue spheres
Scene BoxesScene();        // fx01.v3d, slot 1: dancing boxes in fog under a lens flare
Scene StarScene();         // test01.v3d, slot 2: star, inner sphere and outer ring
Scene GamutScene();        // test02.v3d, slot 3: the gamut's flights and the drooler
Scene RootsScene();        // test03.v3d, slot 4: the roots morphing through five shapes
Scene CaveScene();         // test04.v3d, slot 5: the centre in a cave, strands, particles
Scene DiscsScene();        // fx02.v3d, slot 7: four spinning discs, drawn over other scenes

// All seven, the title scene last (its file also carries the music).
std::vector<Scene> SampleScenes();

}  // namespace showscene
