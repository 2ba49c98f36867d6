#include "platform/VKL_KeyMap.h"

#include <SDL2/SDL.h>

namespace {
struct KeyMapping {
  SDL_Keycode sdlKey;
  uint8_t code;
};

#define VKL_SDL_KEY(code, name, sdlKey) {SDLK_##sdlKey, code},
constexpr KeyMapping kSdlKeys[] = {
    VKL_KEY_TABLE(VKL_SDL_KEY)
    // SDL tells apart what the table holds as one key.
    {SDLK_RSHIFT, kVkShift},
    {SDLK_RCTRL, kVkControl},
    {SDLK_KP_ENTER, kVkEnter},
};
#undef VKL_SDL_KEY
}  // namespace

uint8_t VirtualKeyFromSdlKey(int32_t sdlKey) {
  for (const KeyMapping& mapping : kSdlKeys)
    if (mapping.sdlKey == sdlKey) return mapping.code;
  return 0;
}
