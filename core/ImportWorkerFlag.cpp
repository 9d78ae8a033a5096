/*
 * Counts live import workers in one atomic, so each start needs exactly one end.
 */
#include "ImportWorkerFlag.h"

#include <atomic>

namespace {
std::atomic<int> aliveWorkers{0};
}

bool ImportWorkerAlive() { return aliveWorkers.load() > 0; }
void ImportWorkerStarted() { aliveWorkers.fetch_add(1); }
void ImportWorkerEnded() { aliveWorkers.fetch_sub(1); }
