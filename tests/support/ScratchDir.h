#pragma once
// A fresh temporary folder under TMPDIR (or /tmp), removed afterwards. With
// EnterIt(), the test also runs inside it (for files written to the working
// directory) and goes back to where it was at the end. Every test already
// runs in a scratch folder of its own (TestMain.cpp).
#include <stdlib.h>

#include <filesystem>
#include <string>

class ScratchDir {
 public:
  ScratchDir() {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::absolute(std::filesystem::temp_directory_path(error));
    std::string pattern = (temporary / "vesk-test-XXXXXX").string();
    path_ = !error && mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~ScratchDir() {
    if (!previous_.empty()) std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  void EnterIt() {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::filesystem::path previous_;
};
