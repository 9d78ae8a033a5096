#pragma once

#include <chrono>
#include <functional>

class MessagePort;
class QThread;
class WakeSignal;

// Stops a long-lived worker from the UI thread without deadlocking against its
// synchronous sends:
//  1. asks the worker to end, then closes its port (when one is given), so nothing more
//     reaches the window's handlers from this worker while the window is being torn down
//     and a worker released from a blocked send already knows it must end;
//  2. wakes it;
//  3. waits for it in short steps, and between steps delivers the calls that workers have
//     queued for the UI thread, so a worker blocked in send() is released and other
//     workers' open ports keep being served.
// Returns once the worker has ended. Call it on the UI thread only (the port's thread).
void StopWorker(MessagePort* port, const std::function<void()>& requestEnd, WakeSignal* wake,
                const std::function<bool(std::chrono::milliseconds)>& waitEnded,
                std::chrono::milliseconds step = std::chrono::milliseconds(10));

// The same for a worker that runs on a QThread.
void StopWorker(QThread& thread, MessagePort* port, const std::function<void()>& requestEnd, WakeSignal* wake,
                std::chrono::milliseconds step = std::chrono::milliseconds(10));
