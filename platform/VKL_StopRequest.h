#pragma once

// Ctrl+C and requests to terminate (SIGINT and SIGTERM; on Windows Ctrl+C,
// Ctrl+Break and closing the console window): from the first call on,
// instead of ending the process at once they set a flag that long work
// looks at, so that it can stop cleanly (a capture ends ffmpeg, removes
// its partial video and leaves frames and WAV complete).
void CatchStopRequests();
bool StopRequested();
