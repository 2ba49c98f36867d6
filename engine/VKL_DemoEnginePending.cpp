#include "engine/VKL_DemoEngine.h"

// Engine operations whose subsystems are not built yet. Each one is removed
// from this file when the real one arrives.

// The action table is not built yet: no action is performed.
void DemoEngine::PlayActions() {}

// The action table is not built yet: no key is recorded.
void DemoEngine::RecordKeys(const bool[kKeyCount]) {}
