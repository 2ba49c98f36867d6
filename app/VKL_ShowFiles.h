#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/VKL_FileStamp.h"

// The versions of the show's files that the author's console plays: copies
// of the files the show's build reads from escena/ (scenes .v3d, picture
// containers .v2d, glow pictures .dat and Config.ini; the marks the console
// holds itself) in a private folder, which the console's builds read
// instead of escena/ (ReadRelativePathsFrom). A file changed in escena/
// replaces its copy only once it has been read whole, so a file cut short
// or refused never reaches the show, not even at a later seek.
class ShowFiles {
 public:
  // Copies the files as they are now; `musicFile` (the configuration's, a
  // path relative to the working directory) is kept too when it lies
  // outside escena/.
  explicit ShowFiles(const std::string& musicFile);
  ~ShowFiles();
  ShowFiles(const ShowFiles&) = delete;
  ShowFiles& operator=(const ShowFiles&) = delete;

  // The folder to read the show from (it holds escena/); empty when it
  // could not be made, and the show is then read from escena/ itself.
  const std::string& Folder() const { return folder; }

  // The show's files (paths relative to the working directory) that changed,
  // appeared or went away in escena/ since the last call.
  std::vector<std::string> Changed();
  // Makes `path` as it is now the played version when it loads: false, with
  // the reason in `why`, when it is gone or cannot be read whole (its copy
  // stays). Load notices go where notices go.
  bool Take(const std::string& path, std::string& why);

 private:
  void Track(const std::string& path);
  std::vector<std::string> ListShowFiles() const;

  std::string folder;
  std::string musicFile;
  std::map<std::string, FileStamp> stamps;
};

// Whether the show's build can read `path` (relative to the working
// directory, looked up as OpenRegularFile looks it up) whole: a scene loads
// without a fault, a picture container's records are all readable and hold
// a picture, a configuration file can be read. False with the reason in `why`.
bool ShowFileLoads(const std::string& path, std::string& why);
