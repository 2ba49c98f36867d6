#pragma once

// Ctrl+C and SIGTERM during a capture: instead of ending the process at
// once, they set a flag that the frame loop and the waits for ffmpeg look
// at, so a stopped capture ends ffmpeg, removes its partial video and
// leaves frames and WAV complete.
void CatchCaptureStopSignals();
bool CaptureStopRequested();
