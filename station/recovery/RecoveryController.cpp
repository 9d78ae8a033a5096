#include "recovery/RecoveryController.h"

#include "MessagePort.h"
#include "StopWorker.h"
#include "recovery/StationJournal.h"

#include <QThread>

RecoveryController::RecoveryController(StationJournal& journal, MessagePort* port, Hooks hooks)
    : m_journal(journal), m_port(port), m_hooks(std::move(hooks)) {}

RecoveryController::~RecoveryController() { stop(); }

bool RecoveryController::answer() const {
  const QString scripted = qEnvironmentVariable(kAnswerVariable).trimmed().toLower();
  if (scripted == QLatin1String("yes")) {
    return true;
  }
  if (scripted == QLatin1String("no")) {
    return false;
  }
  return m_hooks.ask && m_hooks.ask();
}

void RecoveryController::askAtFirstShowing() {
  if (!m_journal.hasUnfinishedWork()) {
    return;
  }
  if (!answer()) {
    (void)m_journal.data().discard();
    return;
  }
  if (m_journal.data().loginAtLoad() && m_hooks.resumeAfterLogin) {
    m_hooks.resumeAfterLogin();
  } else {
    start();
  }
}

void RecoveryController::start() {
  if (m_thread != nullptr) {
    return; // everything it puts back is in the queues once; a second run would double it
  }
  TRecoverDate::Targets targets = m_hooks.targets ? m_hooks.targets() : TRecoverDate::Targets{};
  targets.window = m_port;
  m_thread.reset(QThread::create([journal = &m_journal.data(), targets = std::move(targets)] {
    TRecoverDate(*journal, targets).run();
  }));
  m_thread->setObjectName(QStringLiteral("TRecoverDate"));
  m_thread->start();
}

void RecoveryController::stop() {
  if (m_thread == nullptr || m_thread->isFinished()) {
    return;
  }
  // The run cannot be cut short: what it has taken from the journal goes into the list and
  // the queues, and its reports keep being handled until it ends.
  StopWorker(*m_thread, m_port, {}, nullptr);
}
