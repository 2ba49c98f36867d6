#include "platform/VKL_KeyMap.h"

#include <SDL2/SDL.h>

namespace {
struct KeyMapping {
  SDL_Keycode sdlKey;
  uint8_t vk;
};

// Letters, digits and F-keys are contiguous in both code sets and are
// handled in VirtualKeyFromSdlKey; this table holds the rest.
constexpr KeyMapping kKeyTable[] = {
    {SDLK_BACKSPACE, 0x08},   {SDLK_TAB, 0x09},         {SDLK_RETURN, 0x0D},     {SDLK_LSHIFT, kVkShift},
    {SDLK_RSHIFT, kVkShift},  {SDLK_LCTRL, 0x11},       {SDLK_RCTRL, 0x11},      {SDLK_PAUSE, 0x13},
    {SDLK_CAPSLOCK, 0x14},    {SDLK_ESCAPE, kVkEscape}, {SDLK_SPACE, 0x20},      {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},    {SDLK_END, 0x23},         {SDLK_HOME, 0x24},       {SDLK_LEFT, 0x25},
    {SDLK_UP, 0x26},          {SDLK_RIGHT, 0x27},       {SDLK_DOWN, 0x28},       {SDLK_PRINTSCREEN, 0x2C},
    {SDLK_INSERT, 0x2D},      {SDLK_DELETE, 0x2E},      {SDLK_KP_0, 0x60},       {SDLK_KP_1, 0x61},
    {SDLK_KP_2, 0x62},        {SDLK_KP_3, 0x63},        {SDLK_KP_4, 0x64},       {SDLK_KP_5, 0x65},
    {SDLK_KP_6, 0x66},        {SDLK_KP_7, 0x67},        {SDLK_KP_8, 0x68},       {SDLK_KP_9, 0x69},
    {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B},     {SDLK_KP_MINUS, 0x6D},   {SDLK_KP_PERIOD, 0x6E},
    {SDLK_KP_DIVIDE, 0x6F},   {SDLK_KP_ENTER, 0x0D},    {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91},
    {SDLK_SEMICOLON, 0xBA},   {SDLK_EQUALS, 0xBB},      {SDLK_COMMA, 0xBC},      {SDLK_MINUS, 0xBD},
    {SDLK_PERIOD, 0xBE},      {SDLK_SLASH, 0xBF},       {SDLK_BACKQUOTE, 0xC0},  {SDLK_LEFTBRACKET, 0xDB},
    {SDLK_BACKSLASH, 0xDC},   {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};
}  // namespace

uint8_t VirtualKeyFromSdlKey(int32_t sdlKey) {
  if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return static_cast<uint8_t>(0x41 + (sdlKey - SDLK_a));
  if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return static_cast<uint8_t>(0x30 + (sdlKey - SDLK_0));
  if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return static_cast<uint8_t>(0x70 + (sdlKey - SDLK_F1));
  for (const KeyMapping& mapping : kKeyTable)
    if (mapping.sdlKey == sdlKey) return mapping.vk;
  return 0;
}
