#pragma once

struct SDL_Window;

// Gives a window the program's icon: a small drawn emblem (a glowing ring).
void SetProgramIcon(SDL_Window* window);
