/*
 * Runs ffmpeg for a capture and waits for it. Start spawns an encoder that reads raw RGB frames
 * from a pipe at a lower priority, and WriteFrame sends it each frame with its rows reversed.
 * Finish closes the pipe and waits for that encoder, then runs a second ffmpeg that adds the WAV
 * sound and renames the result into place. Without ffmpeg on PATH, no encoder starts and Finish
 * prints the command instead. Abort, run by the destructor too, kills the encoder and removes the
 * part files.
 */
#include "app/VKL_CaptureVideo.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/VKL_Capture.h"
#include "app/VKL_CaptureStop.h"
#include "app/VKL_WriteAll.h"

extern char** environ;

namespace {
// The frame pipe's buffer: the bigger, the fewer switches to ffmpeg per frame.
constexpr int kPipeBytes = 1 << 20;
constexpr auto kWaitStep = std::chrono::milliseconds(10);
constexpr auto kGraceAfterStop = std::chrono::seconds(2);

std::string Rate(const CaptureSettings& s) { return std::to_string(s.fpsNumerator) + "/" + std::to_string(s.fpsDenominator); }

std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// Arguments every ffmpeg run of a capture shares: quiet, reproducible output.
void AddReproducible(std::vector<std::string>& command) {
  // The outputs end in ".part", so the container is named with -f rather than taken from the
  // extension; -map_metadata -1 drops the inputs' metadata.
  command.insert(command.end(), {"-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact",
                                 "-map_metadata", "-1", "-f", "mp4"});
}

// H.264 for any player. The "superfast" preset takes about a third of the
// default's time per frame, keeping the capture well ahead of real time; at
// the default quality factor its picture is as close to the frames (PSNR,
// SSIM) as the default preset's, in a somewhat larger file.
void AddVideoCodec(std::vector<std::string>& command) {
  command.insert(command.end(), {"-c:v", "libx264", "-preset", "superfast", "-pix_fmt", "yuv420p"});
}

// The padding filter when the frames are smaller than the video.
void AddPadding(std::vector<std::string>& command, int width, int height, int videoWidth, int videoHeight) {
  // The frame keeps its size and sits at the top left of a canvas of the even video size: 641 ×
  // 481 frames give pad=642:482.
  if (width != videoWidth || height != videoHeight) command.insert(command.end(), {"-vf", "pad=" + std::to_string(videoWidth) + ":" + std::to_string(videoHeight)});
}

// Starts the program in its own process group (a Ctrl+C on the terminal
// reaches vesk, which ends it), with `input` as its standard input when
// given. Returns the process id, or -1 with a message in `error`.
pid_t Spawn(const std::vector<std::string>& arguments, int input, std::string& error) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate on standard input does not carry the pipe end's close-on-exec flag, so the child
  // keeps it open across exec.
  if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // These get their default action in the child, since an ignored disposition would survive exec;
  // the empty mask unblocks every signal.
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Group id 0 gives the child a new group of its own id, so a terminal Ctrl+C signals only vesk's
  // group.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = -1;
  // posix_spawn does not search PATH: argv[0] must be a path to the program.
  const int spawned = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    error = "cannot run " + arguments[0] + ": " + std::strerror(spawned);
    return -1;
  }
  return child;
}

// Waits for the child and returns its exit status, or -1 with a message
// when it was killed or a capture stop was requested (the child is then
// ended: SIGTERM, and SIGKILL if it does not go within a grace period).
int WaitForChild(pid_t child, const std::string& name, std::string& error) {
  bool stopping = false;
  auto stopTime = std::chrono::steady_clock::now();
  int status = 0;
  for (;;) {
    // WNOHANG returns 0 while the child runs, so the loop can check the stop flag every 10 ms.
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) {
      error = "lost track of " + name + ": " + std::strerror(errno);
      return -1;
    }
    // SIGTERM is sent once; after the grace period each turn sends SIGKILL until the child is
    // reaped.
    if (CaptureStopRequested() && !stopping) {
      stopping = true;
      stopTime = std::chrono::steady_clock::now();
      kill(child, SIGTERM);
    } else if (stopping && std::chrono::steady_clock::now() - stopTime > kGraceAfterStop) {
      kill(child, SIGKILL);
    }
    std::this_thread::sleep_for(kWaitStep);
  }
  if (stopping) {
    error = "stopped while " + name + " was making the video";
    return -1;
  }
  if (!WIFEXITED(status)) {
    error = name + " was stopped by a signal";
    return -1;
  }
  return WEXITSTATUS(status);
}
}  // namespace

// Returns the first executable `name` in the PATH folders, or "" when there is none or PATH is
// unset.
std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  if (!path) return "";
  std::string folders(path);
  size_t begin = 0;
  // With <=, a trailing ':' still yields a final empty entry: "/bin:" checks /bin, then the
  // current folder.
  while (begin <= folders.size()) {
    size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    // An empty entry means the current folder: "/usr/bin::/bin" checks "./name" second.
    const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    begin = end + 1;
  }
  return "";
}

bool VideoFrameSize(int width, int height, int& videoWidth, int& videoHeight, std::string& error) {
  // Odd sides grow by one, since yuv420p halves colour in both directions: 1365 × 767 becomes 1366
  // × 768.
  videoWidth = width + width % 2;
  videoHeight = height + height % 2;
  // ffmpeg refuses pictures whose size with its 128-pixel borders passes
  // INT_MAX / 8 bytes, and the H.264 encoder sides beyond 16384.
  constexpr long long kMaxSide = 16384;
  // 16384 × 16384 gives 16512² = 272,646,144, above INT_MAX / 8 = 268,435,455, so that size is
  // refused though each side fits.
  const long long bordered = (videoWidth + 128LL) * (videoHeight + 128LL);
  if (videoWidth <= kMaxSide && videoHeight <= kMaxSide && bordered < INT_MAX / 8) return true;
  error = "a video of " + std::to_string(width) + " x " + std::to_string(height) +
          " is larger than ffmpeg encodes; choose a smaller --mode";
  return false;
}

std::vector<std::string> VideoCommand(const std::string& ffmpeg, const std::string& framePattern, int numerator,
                                      int denominator, const std::string& audio, const std::string& video,
                                      int width, int height, int videoWidth, int videoHeight) {
  const std::string rate = std::to_string(numerator) + "/" + std::to_string(denominator);
  std::vector<std::string> command = {ffmpeg, "-y", "-loglevel", "error", "-framerate", rate, "-i", framePattern,
                                      "-i", audio};
  AddPadding(command, width, height, videoWidth, videoHeight);
  AddVideoCodec(command);
  command.insert(command.end(), {"-c:a", "aac", "-b:a", "192k", "-shortest"});
  AddReproducible(command);
  command.push_back(video);
  return command;
}

int RunProgram(const std::vector<std::string>& arguments, std::string& error) {
  const pid_t child = Spawn(arguments, -1, error);
  return child < 0 ? -1 : WaitForChild(child, arguments[0], error);
}

std::string ShellLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments) {
    if (!line.empty()) line += ' ';
    // Arguments made only of these characters go unquoted; others, the empty one included, are
    // single-quoted with each ' written as '\''.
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

void RunAsEncoder(id_t who) {
  constexpr int kNicer = 10;
  constexpr int kNicest = 19;
  // getpriority can return -1 as a real value, so errno is cleared to tell a failure apart.
  errno = 0;
  const int own = getpriority(PRIO_PROCESS, 0);
  // Ten steps nicer than vesk, capped at 19: 0 gives 10 and 15 gives 19; when the priority cannot
  // be read, nothing changes.
  if (errno == 0) setpriority(PRIO_PROCESS, who, std::min(own + kNicer, kNicest));
}

CaptureVideo::~CaptureVideo() { Abort(); }

bool CaptureVideo::Start(const std::string& folder, const CaptureSettings& settings, int width, int height,
                         std::string& error) {
  this->folder = folder;
  this->settings = settings;
  this->width = width;
  this->height = height;
  if (!VideoFrameSize(width, height, videoWidth, videoHeight, error)) return false;
  ffmpeg = FindOnPath("ffmpeg");
  // No encoder is started; Finish then prints the command instead.
  if (ffmpeg.empty()) return true;
  int ends[2];
  // Close-on-exec keeps the write end out of ffmpeg: a copy held there would keep its input from
  // ever ending.
  if (pipe2(ends, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe for ffmpeg: ") + std::strerror(errno);
    return false;
  }
  fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);  // a hint; the default size works too
  // Raw video has no header, so pixel format, size and rate are given; the picture alone goes to
  // ".video.part" and the sound is added in Finish.
  std::vector<std::string> command = {ffmpeg, "-nostdin", "-y", "-loglevel", "error", "-f", "rawvideo",
                                      "-pix_fmt", "rgb24", "-s", Size(width, height), "-framerate", Rate(settings),
                                      "-i", "pipe:0"};
  AddPadding(command, width, height, videoWidth, videoHeight);
  AddVideoCodec(command);
  AddReproducible(command);
  command.push_back(folder + "/" + kCaptureVideoFile + ".video.part");
  child = Spawn(command, ends[0], error);
  // Before ffmpeg starts its threads, which take its priority over.
  if (child > 0) RunAsEncoder(static_cast<id_t>(child));
  ::close(ends[0]);
  if (child < 0) {
    ::close(ends[1]);
    return false;
  }
  frameInput = ends[1];
  rows.resize(static_cast<size_t>(width) * height * 3);
  writeError = 0;
  return true;
}

bool CaptureVideo::WriteFrame(const uint8_t* pixels) {
  if (frameInput < 0 || writeError != 0) return false;
  const size_t stride = static_cast<size_t>(width) * 3;
  // Reverses row order: the last source row becomes the first, so with height 3 row 2 goes to 0
  // and row 0 to 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(rows.data() + stride * y, pixels + stride * (height - 1 - y), stride);
  // The first write error sticks: every later call returns false without writing, and
  // FinishEncoding reports it.
  writeError = WriteAll(frameInput, rows.data(), rows.size());
  return writeError == 0;
}

bool CaptureVideo::FinishEncoding(std::string& error) {
  ::close(frameInput);
  frameInput = -1;
  const int status = WaitForChild(child, ffmpeg, error);
  child = -1;
  if (status == 0 && writeError == 0) return true;
  // A positive status is ffmpeg's own failure; 0 with a write error means it stopped reading
  // early; at -1 WaitForChild has filled `error`.
  if (status > 0)
    error = "ffmpeg could not make " + folder + "/" + kCaptureVideoFile + " (exit status " + std::to_string(status) + ")";
  else if (status == 0)
    error = std::string("ffmpeg stopped reading the frames: ") + std::strerror(writeError);
  return false;
}

bool CaptureVideo::Finish(const std::string& audio, std::string& error) {
  const std::string video = folder + "/" + kCaptureVideoFile;
  if (ffmpeg.empty()) {
    const std::vector<std::string> command =
        VideoCommand("ffmpeg", folder + "/" + kCaptureFramePattern, settings.fpsNumerator, settings.fpsDenominator,
                     audio, video, width, height, videoWidth, videoHeight);
    std::fprintf(stderr, "vesk: capture: ffmpeg is not installed; this command makes the video:\n  %s\n",
                 ShellLine(command).c_str());
    return true;
  }
  if (!FinishEncoding(error)) {
    RemoveParts();
    return false;
  }
  // The picture is encoded already; this adds the sound without touching it.
  std::vector<std::string> command = {ffmpeg, "-nostdin", "-y", "-loglevel", "error", "-i", video + ".video.part",
                                      "-i", audio, "-map", "0:v", "-map", "1:a", "-c:v", "copy",
                                      "-c:a", "aac", "-b:a", "192k", "-shortest"};
  AddReproducible(command);
  command.push_back(video + ".part");
  const int status = RunProgram(command, error);
  if (status > 0) error = "ffmpeg could not make " + video + " (exit status " + std::to_string(status) + ")";
  // The video appears under its final name only after ffmpeg succeeded and the rename worked.
  if (status != 0 || std::rename((video + ".part").c_str(), video.c_str()) != 0) {
    if (status == 0) error = "cannot write " + video + ": " + std::strerror(errno);
    RemoveParts();
    return false;
  }
  RemoveParts();
  return true;
}

void CaptureVideo::Kill() {
  if (child > 0) kill(child, SIGKILL);
}

void CaptureVideo::Abort() {
  if (frameInput >= 0) ::close(frameInput);
  frameInput = -1;
  if (child > 0) {
    kill(child, SIGKILL);
    // Waits until the killed child is reaped, retrying when a signal interrupts waitpid.
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    child = -1;
    RemoveParts();
  }
}

void CaptureVideo::RemoveParts() const {
  const std::string video = folder + "/" + kCaptureVideoFile;
  std::remove((video + ".video.part").c_str());
  std::remove((video + ".part").c_str());
}
