#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How a started program ended.
enum class ChildEnd {
  Exited,   // by itself, with an exit status
  Stopped,  // a stop was requested while waiting, and it was ended
  Killed,   // something else ended it (a signal; on Windows a crash or a kill), named in Wait's `why`
  Lost,     // it could not be waited for
};

// A program run directly, without a shell, its standard input optionally a
// pipe this process writes into; its output and errors go where this
// process's go. It never gets the terminal's Ctrl+C itself: this process
// gets it and ends the program (Wait, Kill).
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { KillAndWait(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts the program arguments[0] (a full path, taken as it is) with
  // these arguments; with `pipeInput` its standard input is a pipe that
  // WriteInput feeds. False with a message in `error` when it cannot start.
  bool Start(const std::vector<std::string>& arguments, bool pipeInput, std::string& error);
  bool Running() const { return process != kNone; }

  // Writes all bytes into the program's input. 0, or the errno of the
  // failure (EPIPE once the program stopped reading).
  int WriteInput(const uint8_t* data, size_t size);
  // Closes the pipe, so the program reads the end of its input.
  void CloseInput();

  // Waits for the program to end, asking `stopRequested` every few
  // milliseconds; once it says yes the program is asked to end, and killed
  // when it has not within a grace period. `status` gets an exit status,
  // `why` the reason it was lost or what ended it (a signal's name,
  // "Segmentation fault"; on Windows the exception code).
  ChildEnd Wait(bool (*stopRequested)(), int& status, std::string& why);
  // Kills the program at once, so that a write blocked on its full pipe
  // fails; safe while another thread writes. Wait then reports it.
  void Kill();
  // Closes the input, kills the program if it runs and waits for it.
  void KillAndWait();

  // The program runs 10 steps nicer than this process (POSIX), or in a
  // lower priority class (Windows).
  void LowerPriority();

 private:
  static constexpr intptr_t kNone = -1;
  // The process id and our end of the pipe on POSIX; their handles on Windows.
  intptr_t process = kNone;
  intptr_t input = kNone;
};

// The calling thread runs at lower priority, as LowerPriority sets a
// program's: encoding threads then leave the drawing a free core.
void LowerThreadPriority();

// A write by the calling thread into a pipe whose reader has gone fails
// (EPIPE) instead of ending the process (POSIX's SIGPIPE; Windows has none).
void FailWritesToClosedPipes();

// The full path of the program `name` in a folder of PATH (on Windows
// with ".exe" added); empty when there is none. An empty entry of PATH
// means the working directory.
std::string FindOnPath(const char* name);

// The command as one line a user can paste into this system's shell: a
// POSIX shell, or on Windows the command prompt.
std::string PasteableCommandLine(const std::vector<std::string>& arguments);
