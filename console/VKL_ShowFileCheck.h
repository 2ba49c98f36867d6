#pragma once
#include <string>

// The test a changed show file passes before the author's console plays it:
// the player must be able to use it whole, as the file it stands for.

// The largest file the player reads as `path` (by its kind: scene, picture
// container, glow picture, configuration; any other is the music).
long long LargestShowFile(const std::string& path);

// Whether the show's build can use `path` (relative to the working
// directory, looked up as OpenRegularFile looks it up) whole: a scene loads
// without a fault; a picture container holds what the owner of its name
// loads (a lens flare five 128 x 128 pictures, a particle system up to
// three small ones, a flash one picture, a layer up to ten), and every
// picture decodes; a glow picture decodes; the configuration file sets
// every key; the music opens. False with the reason in `why`, naming the record or key.
bool ShowFileLoads(const std::string& path, std::string& why);
