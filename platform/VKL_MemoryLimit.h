#pragma once
#include <cstdint>

// Caps the memory this process may take at `bytes` (never raising a cap
// already lower), so an allocation beyond it fails (std::bad_alloc)
// instead of taking the machine's memory. POSIX caps the address space,
// Windows the memory committed (a job object).
void LimitProcessMemory(uint64_t bytes);
