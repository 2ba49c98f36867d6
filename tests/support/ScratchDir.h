#pragma once
// A fresh temporary folder under TMPDIR (or /tmp), removed afterwards. With
// EnterIt(), the test also runs inside it (for files written to the working
// directory) and goes back to where it was at the end. Every test already
// runs in a scratch folder of its own (TestMain.cpp).
#include <filesystem>
#include <string>

#include "platform/VKL_Paths.h"
#include "platform/VKL_TempFolder.h"

class ScratchDir {
 public:
  ScratchDir() : path_(MakePrivateTempFolder("vesk-test-")) {}
  ~ScratchDir() {
    if (!previous_.empty()) std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(PathFromUtf8(path_), ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  void EnterIt() {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(PathFromUtf8(path_));
  }
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::filesystem::path previous_;
};
