#pragma once
#include <cstdint>

// The keys the program knows. A key's code is its Windows virtual-key code
// (a letter or digit is its upper-case character), the code the authoring
// keyboard was made with; held keys are kept in arrays indexed by code.
constexpr int kKeyCount = 256;

// The codes the program names.
constexpr uint8_t kVkEnter = 0x0D;
constexpr uint8_t kVkShift = 0x10;
constexpr uint8_t kVkControl = 0x11;
constexpr uint8_t kVkEscape = 0x1B;
constexpr uint8_t kVkSpace = 0x20;
constexpr uint8_t kVkHome = 0x24;
constexpr uint8_t kVkLeft = 0x25;
constexpr uint8_t kVkUp = 0x26;
constexpr uint8_t kVkRight = 0x27;
constexpr uint8_t kVkDown = 0x28;
constexpr uint8_t kVkInsert = 0x2D;
constexpr uint8_t kVkDelete = 0x2E;
constexpr uint8_t kVkF1 = 0x70;  // F1 to F12 follow in order
constexpr uint8_t kVkF12 = 0x7B;
constexpr uint8_t kVkPeriod = 0xBE;
constexpr uint8_t kVkOpenBracket = 0xDB;
constexpr uint8_t kVkCloseBracket = 0xDD;

// Every key, once: KEY(code, name shown to the author, SDL key), the SDL key
// being the name of its SDLK_ constant without the prefix. The platform layer
// makes its map of SDL keys from this list; the engine never sees SDL.
#define VKL_KEY_TABLE(KEY)                \
  KEY(0x08, "Backspace", BACKSPACE)       \
  KEY(0x09, "Tab", TAB)                   \
  KEY(kVkEnter, "Enter", RETURN)          \
  KEY(kVkShift, "Shift", LSHIFT)          \
  KEY(kVkControl, "Ctrl", LCTRL)          \
  KEY(0x13, "Pause", PAUSE)               \
  KEY(0x14, "Caps Lock", CAPSLOCK)        \
  KEY(kVkEscape, "Escape", ESCAPE)        \
  KEY(kVkSpace, "Space", SPACE)           \
  KEY(0x21, "Page Up", PAGEUP)            \
  KEY(0x22, "Page Down", PAGEDOWN)        \
  KEY(0x23, "End", END)                   \
  KEY(kVkHome, "Home", HOME)              \
  KEY(kVkLeft, "Left", LEFT)              \
  KEY(kVkUp, "Up", UP)                    \
  KEY(kVkRight, "Right", RIGHT)           \
  KEY(kVkDown, "Down", DOWN)              \
  KEY(0x2C, "Print Screen", PRINTSCREEN)  \
  KEY(kVkInsert, "Insert", INSERT)        \
  KEY(kVkDelete, "Delete", DELETE)        \
  KEY('0', "0", 0)                        \
  KEY('1', "1", 1)                        \
  KEY('2', "2", 2)                        \
  KEY('3', "3", 3)                        \
  KEY('4', "4", 4)                        \
  KEY('5', "5", 5)                        \
  KEY('6', "6", 6)                        \
  KEY('7', "7", 7)                        \
  KEY('8', "8", 8)                        \
  KEY('9', "9", 9)                        \
  KEY('A', "A", a)                        \
  KEY('B', "B", b)                        \
  KEY('C', "C", c)                        \
  KEY('D', "D", d)                        \
  KEY('E', "E", e)                        \
  KEY('F', "F", f)                        \
  KEY('G', "G", g)                        \
  KEY('H', "H", h)                        \
  KEY('I', "I", i)                        \
  KEY('J', "J", j)                        \
  KEY('K', "K", k)                        \
  KEY('L', "L", l)                        \
  KEY('M', "M", m)                        \
  KEY('N', "N", n)                        \
  KEY('O', "O", o)                        \
  KEY('P', "P", p)                        \
  KEY('Q', "Q", q)                        \
  KEY('R', "R", r)                        \
  KEY('S', "S", s)                        \
  KEY('T', "T", t)                        \
  KEY('U', "U", u)                        \
  KEY('V', "V", v)                        \
  KEY('W', "W", w)                        \
  KEY('X', "X", x)                        \
  KEY('Y', "Y", y)                        \
  KEY('Z', "Z", z)                        \
  KEY(0x60, "Keypad 0", KP_0)             \
  KEY(0x61, "Keypad 1", KP_1)             \
  KEY(0x62, "Keypad 2", KP_2)             \
  KEY(0x63, "Keypad 3", KP_3)             \
  KEY(0x64, "Keypad 4", KP_4)             \
  KEY(0x65, "Keypad 5", KP_5)             \
  KEY(0x66, "Keypad 6", KP_6)             \
  KEY(0x67, "Keypad 7", KP_7)             \
  KEY(0x68, "Keypad 8", KP_8)             \
  KEY(0x69, "Keypad 9", KP_9)             \
  KEY(0x6A, "Keypad *", KP_MULTIPLY)      \
  KEY(0x6B, "Keypad +", KP_PLUS)          \
  KEY(0x6D, "Keypad -", KP_MINUS)         \
  KEY(0x6E, "Keypad .", KP_PERIOD)        \
  KEY(0x6F, "Keypad /", KP_DIVIDE)        \
  KEY(kVkF1, "F1", F1)                    \
  KEY(0x71, "F2", F2)                     \
  KEY(0x72, "F3", F3)                     \
  KEY(0x73, "F4", F4)                     \
  KEY(0x74, "F5", F5)                     \
  KEY(0x75, "F6", F6)                     \
  KEY(0x76, "F7", F7)                     \
  KEY(0x77, "F8", F8)                     \
  KEY(0x78, "F9", F9)                     \
  KEY(0x79, "F10", F10)                   \
  KEY(0x7A, "F11", F11)                   \
  KEY(kVkF12, "F12", F12)                 \
  KEY(0x90, "Num Lock", NUMLOCKCLEAR)     \
  KEY(0x91, "Scroll Lock", SCROLLLOCK)    \
  KEY(0xBA, ";", SEMICOLON)               \
  KEY(0xBB, "=", EQUALS)                  \
  KEY(0xBC, ",", COMMA)                   \
  KEY(0xBD, "-", MINUS)                   \
  KEY(kVkPeriod, ".", PERIOD)             \
  KEY(0xBF, "/", SLASH)                   \
  KEY(0xC0, "`", BACKQUOTE)               \
  KEY(kVkOpenBracket, "[", LEFTBRACKET)   \
  KEY(0xDC, "\\", BACKSLASH)              \
  KEY(kVkCloseBracket, "]", RIGHTBRACKET) \
  KEY(0xDE, "'", QUOTE)

struct KeyInfo {
  uint8_t code;
  const char* name;
};

// The keys of VKL_KEY_TABLE, in its order.
extern const KeyInfo kKeys[];
extern const int kKeyInfoCount;

// The name of the key with code `code` ("F12", "Left", "A"); "?" for a code
// no key has.
const char* KeyName(uint8_t code);
