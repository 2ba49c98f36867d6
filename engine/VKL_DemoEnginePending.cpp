#include "engine/VKL_DemoEngine.h"

// Engine operations whose subsystems are not built yet. Each one is removed
// from this file when the real one arrives.

// The configuration reader is not built yet: the defaults stay.
void DemoEngine::ReadConfig(const char*) {}

// The music player is not built yet: the loop flag has nowhere to go.
void DemoEngine::SetShowLoop(bool) {}

// The music player is not built yet: there is no music to start.
void DemoEngine::StartMusic(uint32_t) {}

// The music player is not built yet: there is no music to stop.
void DemoEngine::StopMusic() {}

// The action marks are not built yet: the timeline stays empty.
void DemoEngine::PrepareTimeline(const char*) {}

// The music player is not built yet: the music never ends.
bool DemoEngine::CheckMusicEnd() { return false; }

// The action table is not built yet: no action is performed.
void DemoEngine::PlayActions() {}

// The action table is not built yet: no key is recorded.
void DemoEngine::RecordKeys(const bool[kKeyCount]) {}
