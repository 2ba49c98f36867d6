#pragma once
#include <string>
#include <vector>

#include "app/VKL_CaptureSettings.h"

// The MP4 of a capture, made by ffmpeg from the frames and the WAV.

// The full path of an executable `name` found on PATH; empty when none.
std::string FindOnPath(const char* name);

// ffmpeg's arguments (program name first) to make `video` from the
// numbered frames `framePattern` at numerator/denominator frames per second
// and the audio file `audio`.
std::vector<std::string> VideoCommand(const std::string& ffmpeg, const std::string& framePattern, int numerator,
                                      int denominator, const std::string& audio, const std::string& video);

// Runs the program with these arguments directly (no shell) and waits for
// it. Returns its exit status, or -1 with a message in `error` when it
// could not run or was killed.
int RunProgram(const std::vector<std::string>& arguments, std::string& error);

// The command as one line a user can paste into a POSIX shell.
std::string ShellLine(const std::vector<std::string>& arguments);

// Makes the capture's MP4 in `folder` from its frames and WAV with ffmpeg,
// or prints the command that would when ffmpeg is not installed. Returns
// the exit status for the capture.
int MakeCaptureVideo(const std::string& folder, const CaptureSettings& settings);
