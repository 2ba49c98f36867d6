// vesk-tool release SHOWDIR -o NAME [--linux DIR] [--windows DIR] [--web DIR] [--title TEXT]:
// the folder NAME/ (windows/, linux/, web/, escena/, README.txt) and
// NAME.zip, ready for a party to play.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/VKL_Events.h"
#include "tools/vesk-tool/ReleaseReadme.h"
#include "tools/vesk-tool/ToolCommands.h"
#include "tools/vesk-tool/WebShow.h"
#include "tools/vesk-tool/ZipFolder.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: vesk-tool release SHOWDIR -o NAME [--linux DIR] [--windows DIR] [--web DIR] [--title TEXT]\n"
    "  writes the folder NAME (windows/, linux/, web/, escena/, README.txt) and NAME.zip;\n"
    "  SHOWDIR holds the show's escena/. The players default to " VESK_LINUX_PLAYER ",\n"
    "  " VESK_WINDOWS_PLAYER " and " VESK_WEB_PLAYER "; TEXT defaults to NAME's last part\n";

// README.txt and libraries.txt are small: a larger file is neither.
constexpr uintmax_t kMaxTextBytes = 1 << 20;

struct ReleaseRequest {
  fs::path show;
  fs::path release;  // NAME, without a trailing separator
  fs::path linuxPlayer = VESK_LINUX_PLAYER;
  fs::path windowsPlayer = VESK_WINDOWS_PLAYER;
  fs::path webPlayer = VESK_WEB_PLAYER;
  std::string title;
};

int Usage(const std::string& problem) {
  std::fprintf(stderr, "vesk-tool release: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

int Fail(const std::string& problem) {
  std::fprintf(stderr, "vesk-tool release: %s\n", problem.c_str());
  return 1;
}

// Reads the arguments into `request`; an empty text when they are good,
// otherwise what is wrong with them.
std::string ParseRelease(const Args& args, ReleaseRequest& request) {
  std::string output;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-o" || arg == "--linux" || arg == "--windows" || arg == "--web" || arg == "--title") {
      if (i + 1 == args.size()) return arg + " needs a value";
      const std::string& value = args[++i];
      if (arg == "-o") output = value;
      if (arg == "--linux") request.linuxPlayer = value;
      if (arg == "--windows") request.windowsPlayer = value;
      if (arg == "--web") request.webPlayer = value;
      if (arg == "--title") request.title = value;
    } else if (!arg.empty() && arg[0] == '-') {
      return "unknown option " + arg;
    } else if (request.show.empty()) {
      request.show = arg;
    } else {
      return "one show folder only (" + arg + ")";
    }
  }
  if (request.show.empty()) return "no show folder given";
  if (output.empty()) return "no release name given (-o NAME)";
  request.release = fs::path(output);
  if (!request.release.has_filename()) request.release = request.release.parent_path();
  const std::string name = request.release.filename().string();
  if (name.empty() || name == "." || name == "..") return "-o " + output + ": not a name for a new folder";
  if (request.title.empty()) request.title = name;
  return "";
}

bool ReadText(const fs::path& path, std::string& text) {
  std::error_code ignored;
  if (!fs::is_regular_file(path, ignored) || fs::file_size(path, ignored) > kMaxTextBytes) return false;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  text = bytes.str();
  return static_cast<bool>(in);
}

// The player folder's libraries.txt; empty with `problem` set when the
// folder lacks its program or that list.
std::string PlayerLibraries(const fs::path& folder, const char* program, const std::string& system,
                            const std::string& howToMakeIt, std::string& problem) {
  std::error_code ignored;
  std::string libraries;
  if (!fs::is_regular_file(folder / program, ignored))
    problem = "no " + system + " player in " + folder.string() + " (no " + program + " there): " + howToMakeIt;
  else if (!ReadText(folder / "libraries.txt", libraries))
    problem = "the " + system + " player in " + folder.string() +
              " has no libraries.txt (the libraries inside and their licences): " + howToMakeIt;
  return libraries;
}

// Whether `inner` is `outer` or lies inside it.
bool Inside(const fs::path& inner, const fs::path& outer) {
  std::error_code ignored;
  const fs::path relative = fs::weakly_canonical(inner, ignored).lexically_relative(fs::weakly_canonical(outer, ignored));
  return !relative.empty() && *relative.begin() != "..";
}

// Empty when `path` is missing, an empty folder or an earlier release (its
// README.txt, read by `readme`, is one this command wrote); otherwise why it
// may not be replaced.
template <typename ReadReadme>
std::string ReplaceableProblem(const fs::path& path, ReadReadme readme) {
  std::error_code ignored;
  const fs::file_status status = fs::symlink_status(path, ignored);
  if (!fs::exists(status) || (fs::is_directory(status) && fs::is_empty(path, ignored))) return "";
  std::string text;
  if (readme(text) && IsReleaseReadme(text)) return "";
  return path.string() + " exists and is not a release made by vesk-tool release; nothing was changed "
                         "(choose another name, or move it away)";
}

// A new, empty folder beside `release` to build the new release in, so that
// the renames that put it in place stay on one file system.
bool MakeWorkFolder(const fs::path& release, fs::path& work, std::string& problem) {
  const fs::path parent = release.parent_path().empty() ? fs::path(".") : release.parent_path();
  std::error_code error;
  for (int n = 1; n < 1000; ++n) {
    work = parent / ("." + release.filename().string() + ".release-" + std::to_string(n));
    if (fs::create_directory(work, error)) return true;
    if (error) break;
  }
  problem = "can't make a work folder in " + parent.string() + (error ? ": " + error.message() : "");
  return false;
}

// Copies the folders and regular files under `from` (a link to a file is
// copied as that file). Anything else (a pipe, a device, a link to a folder
// or to nothing) is refused by name: a release holds plain files, and a pipe
// would hang the copy or a linked folder bring in what it points to.
// The lock file that the author's saves leave beside the marks: a working
// file of the author's machine, not part of the show.
fs::path ShowLockFile(const fs::path& escena) { return MarksLockPath((escena / "actions.bin").string().c_str()); }

// Copies the folder `from` to `to`, leaving out the file `skip` (if any).
bool CopyFolder(const fs::path& from, const fs::path& to, std::string& problem, const fs::path& skip = {}) {
  std::error_code error;
  fs::create_directories(to, error);
  for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
    if (!skip.empty() && it->path() == skip) continue;
    const fs::path target = to / it->path().lexically_relative(from);
    const fs::file_status link = it->symlink_status(error);
    if (error) break;
    if (fs::is_directory(link)) {
      fs::create_directory(target, error);
    } else if (fs::is_regular_file(it->status(error)) && !error) {
      fs::copy_file(it->path(), target, error);
    } else if (!error) {
      problem = "can't copy " + it->path().string() + ": not a regular file or folder";
      return false;
    }
    if (error) {
      problem = "can't copy " + it->path().string() + " to " + target.string() + ": " + error.message();
      return false;
    }
  }
  if (error) problem = "can't copy " + from.string() + " to " + to.string() + ": " + error.message();
  return !error;
}

bool WriteText(const fs::path& path, const std::string& text, std::string& problem) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) problem = "can't write " + path.string();
  return static_cast<bool>(out);
}

// The whole release, folder and archive, inside `work`.
bool BuildRelease(const ReleaseRequest& request, const ReleaseContents& contents, const fs::path& work,
                  std::string& problem) {
  const fs::path folder = work / request.release.filename();
  std::error_code error;
  if (!fs::create_directory(folder, error)) {
    problem = "can't make " + folder.string() + ": " + error.message();
    return false;
  }
  return CopyFolder(request.windowsPlayer, folder / "windows", problem) &&
         CopyFolder(request.linuxPlayer, folder / "linux", problem) &&
         WriteWebFolder(request.webPlayer, request.show, folder / "web", problem) &&
         CopyFolder(request.show / "escena", folder / "escena", problem, ShowLockFile(request.show / "escena")) &&
         WriteText(folder / "README.txt", ReleaseReadme(contents), problem) &&
         ZipFolder(folder.string(), folder.string() + ".zip", problem);
}

// Moves the built release from `work` over NAME and NAME.zip. An earlier
// NAME/ is set aside in `work` first, put back if the new one cannot take its
// place, and removed once it has; it stays in `work` only when it could not
// be put back.
bool PutInPlace(const fs::path& release, const fs::path& work, std::string& problem) {
  const fs::path built = work / release.filename();
  const fs::path earlier = work / "earlier";
  std::error_code error;
  const bool hadEarlier = fs::exists(fs::symlink_status(release, error));
  error.clear();
  if (hadEarlier) fs::rename(release, earlier, error);
  if (!error) fs::rename(built, release, error);
  if (error) {
    problem = "can't put the new release in place at " + release.string() + ": " + error.message();
    std::error_code back;
    if (hadEarlier && fs::exists(earlier, back)) fs::rename(earlier, release, back);
    if (back) problem += "; the earlier release is in " + earlier.string();
    return false;
  }
  fs::remove_all(earlier, error);
  const fs::path zip = release.string() + ".zip";
  fs::rename(built.string() + ".zip", zip, error);
  if (error) problem = "can't put " + zip.string() + " in place: " + error.message();
  return !error;
}

}  // namespace

int RunRelease(const Args& args) {
  ReleaseRequest request;
  if (const std::string problem = ParseRelease(args, request); !problem.empty()) return Usage(problem);

  std::error_code ignored;
  if (!fs::is_directory(request.show / "escena", ignored))
    return Fail(request.show.string() + " holds no escena/ folder (make a show with 'vesk-tool make-show DIR')");
  std::string problem;
  const std::string windowsLibraries = PlayerLibraries(
      request.windowsPlayer, "vesk.exe", "Windows", "make it with 'bash scripts/build-windows.sh', or give --windows DIR",
      problem);
  if (!problem.empty()) return Fail(problem);
  const std::string linuxLibraries = PlayerLibraries(
      request.linuxPlayer, "vesk", "Linux", "build it with 'cmake --build build' (into build/player-linux), or give --linux DIR",
      problem);
  if (!problem.empty()) return Fail(problem);
  const std::string webLibraries = PlayerLibraries(
      request.webPlayer, "vesk.wasm", "browser", "make it with 'bash scripts/build-web.sh', or give --web DIR", problem);
  if (!problem.empty()) return Fail(problem);
  for (const fs::path& copied : {request.show / "escena", request.linuxPlayer, request.windowsPlayer, request.webPlayer})
    if (Inside(request.release, copied))
      return Fail("-o " + request.release.string() + " lies inside " + copied.string() + ", which it copies");

  const fs::path zip = request.release.string() + ".zip";
  const std::string readme = request.release.filename().string() + "/README.txt";
  problem = ReplaceableProblem(request.release, [&](std::string& text) {
    return ReadText(request.release / "README.txt", text);
  });
  if (problem.empty())
    problem = ReplaceableProblem(zip, [&](std::string& text) {
      return ReadZipEntry(zip.string(), readme, kMaxTextBytes, text);
    });
  if (!problem.empty()) return Fail(problem);

  fs::path work;
  if (!MakeWorkFolder(request.release, work, problem)) return Fail(problem);
  const ReleaseContents contents{request.title, windowsLibraries, linuxLibraries, webLibraries};
  const bool done = BuildRelease(request, contents, work, problem) &&
                    PutInPlace(request.release, work, problem);
  // Only an earlier release that could not be put back is kept.
  if (!fs::exists(work / "earlier", ignored)) fs::remove_all(work, ignored);
  if (!done) return Fail(problem);
  std::printf("release \"%s\" written: %s/ and %s\n", request.title.c_str(), request.release.string().c_str(),
              zip.string().c_str());
  return 0;
}
