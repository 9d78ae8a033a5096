#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A manual-reset event: set() leaves the signal set until reset(), so a wake given before
// the worker starts waiting is never lost. A long-lived worker loops
//   while (!endRequested()) { if (!processNext()) { wake.wait(); wake.reset(); } }
// and producers append to the queue under its lock, then call set(). Because the worker
// checks the queue after reset(), an item appended at any moment is seen.
// Thread-safe; owned by the worker, shared with whoever wakes it.
class WakeSignal final {
public:
  WakeSignal() = default;
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  void set();
  void reset();
  [[nodiscard]] bool isSet() const;

  // Returns at once when the signal is set; otherwise waits until it is.
  void wait();
  // True when the signal was set within the timeout.
  [[nodiscard]] bool waitFor(std::chrono::milliseconds timeout);

private:
  mutable std::mutex m_mutex;
  std::condition_variable m_condition;
  bool m_set = false;
};
