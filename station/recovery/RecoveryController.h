#pragma once

#include "TRecoverDate.h"

#include <QString>

#include <functional>
#include <memory>

class MessagePort;
class QThread;
class StationJournal;

// The start-up offer to continue unfinished work and the recovery run behind it. Asked once at
// the first showing when the journal holds work or the last run ended abnormally: Yes with a
// login recorded in the journal waits for the automatic login (the login reply starts the
// run), Yes without one starts at once, No discards the journal's pending state.
//
// The run (TRecoverDate) works on a thread of its own and reports through its port; the window
// handles its WM_RECOVER_ITEM and WM_RECOVER_STAGE on the UI thread. UI thread only; owned by
// the recovery area of the window, which stops it (stop()) before the photo list is freed.
class RecoveryController final {
public:
  struct Hooks {
    // The question "存在未完成的任务，是否继续上传和打印？"; true for Yes.
    std::function<bool()> ask;
    // Marks that recovery follows the login (ResumeAfterLogin) and posts the automatic login.
    std::function<void()> resumeAfterLogin;
    // Where the run puts work back; window set to the run's port by start().
    std::function<TRecoverDate::Targets()> targets;
  };

  // Overrides the question for unattended runs (crash tests): "yes" or "no".
  static constexpr const char* kAnswerVariable = "ORTIVO_TEST_RECOVER_ANSWER";

  RecoveryController(StationJournal& journal, MessagePort* port, Hooks hooks);
  ~RecoveryController();
  RecoveryController(const RecoveryController&) = delete;
  RecoveryController& operator=(const RecoveryController&) = delete;

  // The first showing's question; nothing when there is nothing to continue.
  void askAtFirstShowing();
  // Starts the run once per program run; later calls do nothing.
  void start();
  [[nodiscard]] bool started() const { return m_thread != nullptr; }
  // Waits for the run while its reports are still handled, then closes its port.
  void stop();

private:
  [[nodiscard]] bool answer() const;

  StationJournal& m_journal;
  MessagePort* m_port;
  Hooks m_hooks;
  std::unique_ptr<QThread> m_thread;
};
