#include "platform/VKL_MemoryLimit.h"

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

// The job lives on after its handle is closed, as long as this process
// runs in it. A process already in a job with a lower cap keeps that one.
void LimitProcessMemory(uint64_t bytes) {
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit = {};
  limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
  limit.ProcessMemoryLimit = static_cast<SIZE_T>(bytes);
  if (SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof limit))
    AssignProcessToJobObject(job, GetCurrentProcess());
  CloseHandle(job);
}
