#pragma once
#include <chrono>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "platform/VKL_FileStamp.h"

// The versions of the show's files that the author's console plays: copies
// of the files the show's build reads from escena/ (scenes .v3d, picture
// containers .v2d, glow pictures .dat and Config.ini; the marks the console
// holds itself) in a private folder, which the console's builds read
// instead of escena/ (ReadRelativePathsFrom). A file changed in escena/
// replaces its copy only once the player can use it whole
// (ShowFileLoads), so a file cut short, refused or meant for something
// else never reaches the show, not even at a later seek. Files larger than
// the player reads are never copied, and copies of changed files are made
// on a thread of their own while the show goes on.
class ShowFiles {
 public:
  // Copies the files as they are now; `musicFile` (the configuration's, a
  // path relative to the working directory) is kept too when it lies
  // outside escena/. Folders that consoles of processes which are gone
  // left behind are removed first.
  explicit ShowFiles(const std::string& musicFile);
  // Waits for a copy still being made, then removes the folder.
  ~ShowFiles();
  ShowFiles(const ShowFiles&) = delete;
  ShowFiles& operator=(const ShowFiles&) = delete;

  // The folder to read the show from (it holds escena/); empty when it
  // could not be made, and the show is then read from escena/ itself.
  const std::string& Folder() const { return folder; }

  // What became of a file that changed.
  struct Outcome {
    std::string path;  // relative to the working directory
    bool taken;        // it is the played version now
    std::string why;   // why not
  };
  // Looks at the show's files: the copies finished since the last call are
  // checked, and each that the player can use whole becomes the played
  // version; then, when no copy is being made, copies of the files that
  // changed, appeared or went away since are started (a file that changes
  // while it is copied is copied again). Returns what became of each file
  // dealt with: taken, or kept as it was playing and why.
  std::vector<Outcome> Update();
  // Copies are being made (the next Update after they are done takes them).
  bool Copying() const {
    return copying.valid() && copying.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
  }

 private:
  struct Copied {
    std::string path;
    std::string why;  // empty: copied
  };
  static std::vector<Copied> CopyAll(std::vector<std::string> paths, std::string staging);
  void Track(const std::string& path);
  std::vector<std::string> ListShowFiles() const;
  std::vector<std::string> Changed();
  Outcome Take(const Copied& copied);
  std::string Staging() const { return folder + "/staging"; }

  std::string folder;
  std::string musicFile;
  std::map<std::string, FileStamp> stamps;
  std::future<std::vector<Copied>> copying;
  std::vector<Outcome> refusedAtStart;
};
