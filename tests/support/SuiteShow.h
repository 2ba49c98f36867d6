#pragma once
// A short sample show made once for a whole test suite, in a scratch folder
// of its own: Make() in SetUpTestSuite, Drop() in TearDownTestSuite.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/ScratchDir.h"
#include "tools/authoring/ShowMaker.h"

class SuiteShow {
 public:
  void Make(double seconds) {
    folder_ = std::make_unique<ScratchDir>();
    std::string error;
    made_ = MakeShow(folder_->Path(), ShowOptions{seconds, false}, error);
    EXPECT_TRUE(made_) << error;
  }
  void Drop() {
    folder_.reset();
    made_ = false;
  }
  bool Made() const { return made_; }
  const std::string& Path() const { return folder_->Path(); }
  std::string operator/(const std::string& name) const { return *folder_ / name; }

 private:
  std::unique_ptr<ScratchDir> folder_;
  bool made_ = false;
};
