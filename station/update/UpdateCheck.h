#pragma once

#include "TUpdateThread.h"

#include <QObject>

#include <functional>
#include <memory>

class MessagePort;
struct ShellState;

// Runs one TUpdateThread at a time for the main window. start() marks the check running
// (the window then refuses to close); the mark clears when the worker has ended. stop() cuts a
// running check short and waits for it, delivering its last reports. UI thread; owned by the
// main window, which hands it a port that outlives it.
class UpdateCheck final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(UpdateCheck)

public:
  UpdateCheck(ShellState& state, MessagePort* port, std::function<TUpdateThread::Options()> options,
              QObject* parent = nullptr);
  ~UpdateCheck() override;

  // False when a check still runs: two downloads must not write the same files.
  bool start(int softVersion);
  void stop();
  [[nodiscard]] bool running() const { return m_thread != nullptr; }

private:
  void onFinished();

  ShellState& m_state;
  MessagePort* m_port;
  std::function<TUpdateThread::Options()> m_options;
  std::unique_ptr<TUpdateThread> m_thread;
};
