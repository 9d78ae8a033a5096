/*
 * Copies the readable parts of each message into a list that tests can query or wait on from
 * another thread. send() runs the onSend hook, stores an entry under the mutex and wakes
 * waitForCount(); the readers take the same mutex and return copies.
 */
#include "RecordingMessageTarget.h"

void RecordingMessageTarget::send(WindowMessage message, qint64 wParam, const MessagePayload& payload) {
  // Called without the mutex held, so the hook may call entries() or count(); the current message
  // is not among them yet.
  if (onSend) {
    onSend(message, wParam, payload);
  }
  Entry entry;
  entry.message = message;
  entry.wParam = wParam;
  entry.kind = payload.kind();
  entry.number = payload.number();
  entry.text = payload.text();
  entry.recordType = QString::fromLatin1(payload.recordTypeName());
  entry.thread = QThread::currentThread();
  {
    const std::lock_guard lock(m_mutex);
    m_entries.append(entry);
  }
  m_arrived.notify_all();
}

QList<RecordingMessageTarget::Entry> RecordingMessageTarget::entries() const {
  const std::lock_guard lock(m_mutex);
  return m_entries;
}

QList<RecordingMessageTarget::Entry> RecordingMessageTarget::entriesOf(WindowMessage message) const {
  QList<Entry> matching;
  for (const Entry& entry : entries()) {
    if (entry.message == message) {
      matching.append(entry);
    }
  }
  return matching;
}

int RecordingMessageTarget::count() const {
  const std::lock_guard lock(m_mutex);
  return static_cast<int>(m_entries.size());
}

bool RecordingMessageTarget::waitForCount(int n, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_mutex);
  // Counts the messages since the last clear(), including those that came before this call: with 3
  // stored, n = 2 returns at once. The mutex is released while waiting, so send() can append.
  return m_arrived.wait_for(lock, timeout, [this, n] { return m_entries.size() >= n; });
}

void RecordingMessageTarget::clear() {
  const std::lock_guard lock(m_mutex);
  m_entries.clear();
}
