#include "platform/VKL_EventPump.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/VKL_Display.h"
#include "platform/VKL_KeyMap.h"

namespace {
TEST(KeyMap, SdlKeysGiveWindowsVirtualKeyCodes) {
  const struct { SDL_Keycode key; int vk; } cases[] = {
      {SDLK_a, 0x41},      {SDLK_m, 0x4D},      {SDLK_z, 0x5A},     {SDLK_0, 0x30},      {SDLK_9, 0x39},
      {SDLK_F1, 0x70},     {SDLK_F9, 0x78},     {SDLK_F12, 0x7B},   {SDLK_ESCAPE, 0x1B}, {SDLK_LSHIFT, 0x10},
      {SDLK_RSHIFT, 0x10}, {SDLK_LEFT, 0x25},   {SDLK_UP, 0x26},    {SDLK_RIGHT, 0x27},  {SDLK_DOWN, 0x28},
      {SDLK_DELETE, 0x2E}, {SDLK_HOME, 0x24},   {SDLK_INSERT, 0x2D}, {SDLK_SPACE, 0x20}, {SDLK_RETURN, 0x0D},
      {SDLK_KP_5, 0x65},   {SDLK_AUDIOMUTE, 0}, {SDLK_UNKNOWN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromSdlKey(c.key), c.vk) << SDL_GetKeyName(c.key);
}

// The map of SDL keys and the key table agree: each key of the table comes
// from its own SDL key (an SDL key on two rows gives only one of them), and
// every code an SDL key gives is a key of the table.
TEST(KeyMap, AgreesWithTheKeyTable) {
#define VKL_SDL_KEY(code, name, sdlKey) {SDLK_##sdlKey, code, name},
  const struct {
    SDL_Keycode sdlKey;
    int code;
    const char* name;
  } table[] = {VKL_KEY_TABLE(VKL_SDL_KEY)};
#undef VKL_SDL_KEY
  for (const auto& key : table) EXPECT_EQ(VirtualKeyFromSdlKey(key.sdlKey), key.code) << key.name;
  // The keys that are no characters (Shift, Enter, the keypad, ...).
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    const SDL_Keycode sdlKey = SDL_SCANCODE_TO_KEYCODE(scancode);
    const uint8_t code = VirtualKeyFromSdlKey(sdlKey);
    if (code != 0) {
      EXPECT_STRNE(KeyName(code), "?") << SDL_GetKeyName(sdlKey) << " gives code " << int{code};
    }
  }
}

class EventPump : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DisplayVideoInit());
    DiscardPendingEvents();
  }
  void TearDown() override { DiscardPendingEvents(); }

  static void Key(uint32_t type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
  }
  static void Window(uint8_t what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
  }
  PumpResult Pump() { return PumpOneEvent(input); }

  WindowInput input;
};

TEST_F(EventPump, OneEventPerCallAndKeysHeldUntilReleased) {
  EXPECT_EQ(Pump(), PumpResult::None);
  Key(SDL_KEYDOWN, SDLK_q);
  Key(SDL_KEYDOWN, SDLK_LSHIFT);
  EXPECT_EQ(Pump(), PumpResult::Handled);
  EXPECT_TRUE(input.keyDown[0x51]);
  EXPECT_FALSE(input.keyDown[kVkShift]);  // the second event waits for the next call
  EXPECT_EQ(Pump(), PumpResult::Handled);
  EXPECT_TRUE(input.keyDown[kVkShift]);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Pump();
  Pump();
  EXPECT_TRUE(input.keyDown[0x51]);  // a focus change does not release keys
  EXPECT_TRUE(input.windowActive);   // nor does losing focus make the window inactive
  Key(SDL_KEYUP, SDLK_q);
  EXPECT_EQ(Pump(), PumpResult::Handled);
  EXPECT_FALSE(input.keyDown[0x51]);
  Key(SDL_KEYDOWN, SDLK_AUDIOMUTE);  // no virtual-key code: taken, no effect
  EXPECT_EQ(Pump(), PumpResult::Handled);
  EXPECT_EQ(Pump(), PumpResult::None);
}

// A key pressed and let go in one batch leaves no key held, but its press
// is counted; the repeats of a held key are not presses.
TEST_F(EventPump, EveryPressIsCountedAndRepeatsAreNot) {
  Key(SDL_KEYDOWN, SDLK_a);
  Key(SDL_KEYUP, SDLK_a);
  Key(SDL_KEYDOWN, SDLK_a);
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.keysym.sym = SDLK_a;
  repeat.key.repeat = 1;
  SDL_PushEvent(&repeat);
  Key(SDL_KEYUP, SDLK_a);
  while (Pump() != PumpResult::None) {
  }
  EXPECT_FALSE(input.keyDown[0x41]);
  EXPECT_EQ(input.keyPresses[0x41], 2u);
}

TEST_F(EventPump, InactiveOnlyWhileMinimised) {
  Window(SDL_WINDOWEVENT_MINIMIZED);
  Pump();
  EXPECT_FALSE(input.windowActive);
  Window(SDL_WINDOWEVENT_RESTORED);
  Pump();
  EXPECT_TRUE(input.windowActive);
}

TEST_F(EventPump, ClosingTheWindowAsksToQuitOnTheNextCall) {
  Window(SDL_WINDOWEVENT_CLOSE);
  EXPECT_EQ(Pump(), PumpResult::Handled);
  EXPECT_EQ(Pump(), PumpResult::Quit);
  EXPECT_EQ(Pump(), PumpResult::None);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(Pump(), PumpResult::Quit);
}
}  // namespace
