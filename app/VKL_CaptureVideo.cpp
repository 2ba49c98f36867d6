#include "app/VKL_CaptureVideo.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/VKL_Capture.h"

extern char** environ;

std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  if (!path) return "";
  std::string folders(path);
  size_t begin = 0;
  while (begin <= folders.size()) {
    size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    begin = end + 1;
  }
  return "";
}

std::vector<std::string> VideoCommand(const std::string& ffmpeg, const std::string& framePattern, int numerator,
                                      int denominator, const std::string& audio, const std::string& video) {
  const std::string rate = std::to_string(numerator) + "/" + std::to_string(denominator);
  return {ffmpeg, "-y", "-loglevel", "error", "-framerate", rate, "-i", framePattern, "-i", audio,
          "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "192k", "-shortest",
          "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1", "-f", "mp4", video};
}

int RunProgram(const std::vector<std::string>& arguments, std::string& error) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) {
    error = "cannot run " + arguments[0] + ": " + std::strerror(spawned);
    return -1;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      error = "lost track of " + arguments[0] + ": " + std::strerror(errno);
      return -1;
    }
  }
  if (!WIFEXITED(status)) {
    error = arguments[0] + " was stopped by a signal";
    return -1;
  }
  return WEXITSTATUS(status);
}

std::string ShellLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments) {
    if (!line.empty()) line += ' ';
    const bool plain = !a.empty() && a.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                         "0123456789-_./:+%=") == std::string::npos;
    if (plain) {
      line += a;
      continue;
    }
    line += '\'';
    for (char c : a) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

int MakeCaptureVideo(const std::string& folder, const CaptureSettings& s) {
  const std::string video = folder + "/" + kCaptureVideoFile;
  const std::string ffmpeg = FindOnPath("ffmpeg");
  std::vector<std::string> command = VideoCommand(ffmpeg.empty() ? "ffmpeg" : ffmpeg, folder + "/" + kCaptureFramePattern,
                                                  s.fpsNumerator, s.fpsDenominator, folder + "/" + kCaptureAudioFile,
                                                  ffmpeg.empty() ? video : video + ".part");
  if (ffmpeg.empty()) {
    std::fprintf(stderr, "vesk: capture: ffmpeg is not installed; this command makes the video:\n  %s\n",
                 ShellLine(command).c_str());
    return 0;
  }
  std::string error;
  const int status = RunProgram(command, error);
  if (status != 0 || std::rename((video + ".part").c_str(), video.c_str()) != 0) {
    std::remove((video + ".part").c_str());
    std::fprintf(stderr, "vesk: capture: %s\n",
                 (status < 0 ? error : "ffmpeg could not make " + video + " (exit status " + std::to_string(status) + ")").c_str());
    return 1;
  }
  return 0;
}
