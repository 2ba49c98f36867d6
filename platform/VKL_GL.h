#pragma once
// OpenGL 1.x, GLU and the extension declarations, included the same way on
// every system. Windows' GL headers want <windows.h> only for two
// calling-convention macros; they are given here instead, so that none of
// Windows' names reach the engine.
#if defined(_WIN32) && !defined(APIENTRY)
#define APIENTRY __stdcall
#endif
#if defined(_WIN32) && !defined(WINGDIAPI)
#define WINGDIAPI __declspec(dllimport)
#endif
#if defined(_WIN32) && !defined(CALLBACK)
#define CALLBACK __stdcall
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
