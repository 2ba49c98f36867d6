/*
 * Expands the key table into code-and-name entries; KeyName finds a code by linear search, giving
 * "?" when nothing matches.
 */
#include "engine/VKL_Keys.h"

#define VKL_KEY_INFO(code, name, sdlKey) {code, name},
const KeyInfo kKeys[] = {VKL_KEY_TABLE(VKL_KEY_INFO)};
#undef VKL_KEY_INFO

const int kKeyInfoCount = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);

const char* KeyName(uint8_t code) {
  for (const KeyInfo& key : kKeys)
    if (key.code == code) return key.name;
  return "?";
}
