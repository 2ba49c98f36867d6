#pragma once
#include <cstdint>
#include <string>

#include "capture/VKL_CaptureSettings.h"
#include "capture/VKL_CaptureSteps.h"
#include "app/VKL_CommandLine.h"
#include "app/VKL_ShowBuild.h"
#include "engine/VKL_DemoEngine.h"

// File names inside the capture folder.
constexpr const char* kCaptureFramePattern = "frame%06d.png";
constexpr const char* kCaptureAudioFile = "music.wav";
constexpr const char* kCaptureVideoFile = "video.mp4";

// `vesk --capture DIR`: opens a headless window, starts the show on the
// virtual clock with virtual audio, and runs the main loop one frame per
// turn, writing every frame and the music of the captured span. Returns the
// process exit status (0 when everything was written).
int RunCapture(DemoEngine& engine, const CommandLine& line);

// The frame loop alone, for a show that is already started in the current
// window (built as `build` says; the author's console needs it): writes
// frames, WAV and video into settings.folder, then capture.txt, which says
// what they are (VKL_CaptureInfo.h). Returns the exit status;
// `framesWritten` tells how many frames were captured.
int CaptureShow(DemoEngine& engine, const CaptureSettings& settings, int& framesWritten,
                const ShowBuild& build = ShowBuild());
