// Faults of the key table and of the authoring keyboard's bindings to it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "console/VKL_ActionNames.h"
#include "console/VKL_AuthorConsole.h"
#include "engine/VKL_ActionKeys.h"
#include "engine/VKL_Keys.h"

namespace {
TEST(KeyTable, EveryKeyHasACodeAndANameOfItsOwn) {
  std::set<int> codes;
  std::set<std::string> names;
  for (int i = 0; i < kKeyInfoCount; ++i) {
    const KeyInfo& key = kKeys[i];
    SCOPED_TRACE(key.name ? key.name : "(no name)");
    ASSERT_NE(key.name, nullptr);
    EXPECT_NE(key.code, 0) << "0 stands for a key the table does not have";
    EXPECT_TRUE(codes.insert(key.code).second) << "two keys with code " << int{key.code};
    EXPECT_FALSE(std::string(key.name).empty());
    EXPECT_TRUE(names.insert(key.name).second) << "two keys with one name";
    EXPECT_STREQ(KeyName(key.code), key.name);
  }
  EXPECT_STREQ(KeyName(0), "?");
}

// Every binding is a key of the table, records an action that has a name or
// runs a command, and is no key the player or the console keeps for itself.
TEST(KeyTable, EveryBindingIsAKeyOfTheTableAndRecordsANamedAction) {
  std::set<std::tuple<int, bool, int, int>> bindings;
  for (int i = 0; i < kActionKeyCount; ++i) {
    const ActionKey& key = kActionKeys[i];
    SCOPED_TRACE("binding " + std::to_string(i) + ": " + KeyName(key.key) + (key.withShift ? " with Shift" : ""));
    EXPECT_STRNE(KeyName(key.key), "?");
    EXPECT_NE(key.key, kVkShift);
    EXPECT_NE(key.key, kVkEscape) << "Escape ends the show";
    EXPECT_NE(key.key, kConsoleKey) << "the console key opens the console";
    if (key.command == KeyCommand::Record) {
      EXPECT_STRNE(ActionName(key.action), "-") << "action " << int{key.action};
    } else {
      EXPECT_EQ(key.action, -1);
    }
    EXPECT_TRUE(bindings.insert({key.key, key.withShift, static_cast<int>(key.command), key.action}).second)
        << "bound twice: one press would act twice";
  }
}
}  // namespace
