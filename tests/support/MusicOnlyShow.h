#pragma once
// A show folder for capture tests: a configuration that starts the music at
// 1 s, and 3 s of a sine tone as MP3 in escena/vesk.v3d; no scenes.
#include <string>

// False with a test failure when the music cannot be encoded.
bool WriteMusicOnlyShow(const std::string& folder);
