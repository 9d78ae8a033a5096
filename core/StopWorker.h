#pragma once

#include <chrono>
#include <functional>

class MessagePort;
class QThread;
class WakeSignal;

// Stops a long-lived worker from the UI thread without deadlocking against its
// synchronous sends:
//  1. asks the worker to end and wakes it;
//  2. waits for it in short steps, and between steps delivers the calls that workers have
//     queued for the UI thread, so a worker blocked in send() is released, its reports of
//     work already done are handled (never dropped), and other workers' ports are served;
//  3. closes its port (when one is given) once it has ended.
// The window's handlers therefore run during the end sequence: stop a worker before
// tearing down the state its handler uses.
// Returns once the worker has ended. Call it on the UI thread only (the port's thread).
void StopWorker(MessagePort* port, const std::function<void()>& requestEnd, WakeSignal* wake,
                const std::function<bool(std::chrono::milliseconds)>& waitEnded,
                std::chrono::milliseconds step = std::chrono::milliseconds(10));

// The same for a worker that runs on a QThread.
void StopWorker(QThread& thread, MessagePort* port, const std::function<void()>& requestEnd, WakeSignal* wake,
                std::chrono::milliseconds step = std::chrono::milliseconds(10));
