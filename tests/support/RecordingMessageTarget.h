#pragma once

#include "MessageTarget.h"

#include <QList>
#include <QString>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// A MessageTarget for tests: records every message on the sending thread and returns at
// once, so workers run headless. Record payloads are valid only during send(); a test that
// needs to look into them installs onSend, which runs inside the call. Thread-safe.
class RecordingMessageTarget final : public MessageTarget {
public:
  struct Entry {
    WindowMessage message{};
    qint64 wParam = 0;
    MessagePayload::Kind kind = MessagePayload::Kind::None;
    qint64 number = 0;
    QString text;
    QString recordType;
    QThread* thread = nullptr;
  };

  std::function<void(WindowMessage, qint64, const MessagePayload&)> onSend;

  void send(WindowMessage message, qint64 wParam, const MessagePayload& payload) override;

  [[nodiscard]] QList<Entry> entries() const;
  [[nodiscard]] QList<Entry> entriesOf(WindowMessage message) const;
  [[nodiscard]] int count() const;
  // True once at least n messages arrived within the timeout.
  [[nodiscard]] bool waitForCount(int n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  void clear();

private:
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_arrived;
  QList<Entry> m_entries;
};
