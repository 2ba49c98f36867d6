#pragma once

// Sets an environment variable of this process (UTF-8), replacing its
// value, for this process and the programs it starts. False when it
// cannot. (SDL_setenv changes only the C runtime's copy on Windows.)
bool SetEnvironmentValue(const char* name, const char* value);
