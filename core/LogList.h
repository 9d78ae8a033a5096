#pragma once

#include "LogInfo.h"

#include <QList>
#include <QMutex>

#include <optional>

// The operation log's entries in recording order. Any thread may append; readers take a
// whole-list snapshot. One mutex (m_mutex) guards the list and is held only for the list
// operation itself, never while writing files or calling out, so it cannot deadlock.
class LogList final {
public:
  LogList() = default;
  Q_DISABLE_COPY_MOVE(LogList)

  void append(const TLogInfo& entry);
  // Appends all entries as one block: no entry from another thread lands in between.
  void append(const QList<TLogInfo>& entries);
  void clear();

  [[nodiscard]] QList<TLogInfo> snapshot() const;
  [[nodiscard]] qsizetype size() const;
  // Entry n for the log window's rows; std::nullopt once the list has become shorter.
  [[nodiscard]] std::optional<TLogInfo> at(qsizetype index) const;

private:
  mutable QMutex m_mutex;
  QList<TLogInfo> m_entries;
};
