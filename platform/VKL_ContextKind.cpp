/*
 * Must run before a window and context are made. Resetting first drops attributes from any earlier
 * request, then it asks for OpenGL ES 2.0 or a compatibility profile, double buffered.
 */
#include "platform/VKL_ContextKind.h"

#include <SDL2/SDL.h>

#include "platform/VKL_Display.h"

void RequestContextKind() {
  SDL_GL_ResetAttributes();
  if (DisplayUsesES2Contexts()) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}
