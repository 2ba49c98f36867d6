#pragma once
// Sets an environment variable for one test through the platform layer and
// puts the old value back (or removes it) at the end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/VKL_Environment.h"

class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    EXPECT_TRUE(SetEnvironmentValue(name, value.c_str()));
  }
  ~ScopedVariable() {
#ifdef _WIN32
    SetEnvironmentValue(name_, old_.c_str());  // an empty value removes it there
#else
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
#endif
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};
