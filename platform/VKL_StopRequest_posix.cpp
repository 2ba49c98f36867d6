/*
 * SIGINT and SIGTERM get a handler that only sets a sig_atomic_t flag, which StopRequested reads.
 * The default ending applies until CatchStopRequests runs.
 */
#include "platform/VKL_StopRequest.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }
}  // namespace

void CatchStopRequests() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return stopRequested != 0; }
