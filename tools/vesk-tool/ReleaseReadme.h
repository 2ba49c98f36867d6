#pragma once
// README.txt of a release: what it is, how to start it on each system, the
// keys, the player's options and the libraries inside.
#include <string>

struct ReleaseContents {
  std::string title;
  std::string windowsLibraries;  // the Windows player's libraries.txt
  std::string linuxLibraries;    // the Linux player's libraries.txt
  std::string webLibraries;      // the browser player's libraries.txt
};

std::string ReleaseReadme(const ReleaseContents& release);

// Whether `readme` is a README.txt that ReleaseReadme wrote, so that its
// folder is an earlier release that may be replaced.
bool IsReleaseReadme(const std::string& readme);
