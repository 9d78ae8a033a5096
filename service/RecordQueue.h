#pragma once

#include "WindowMessage.h"
#include "WorkerLoop.h"

#include <QMutex>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class MessagePort;
class MessageTarget;

// The queue of a record worker (print records, upload records): record texts in the order
// they were added, worked through in walks from the newest to the oldest with a pause before
// each record. A record the handler could not place stays and is tried again on the next walk;
// when the list is empty the worker reports its idle message and sleeps until add().
//
// Locking: m_records is guarded by m_lock, taken for single list operations only and never
// while the handler runs or a message is sent. Only the worker removes records and the UI
// thread only appends, so a position taken in a walk keeps naming the same record.
// processNext() belongs to the worker thread (or a test driving the steps without start()).
class RecordQueue final {
public:
  // True when the record has left the station (accepted by the service or stored offline).
  using Handler = std::function<bool(const QString& record)>;
  using AddedHandler = std::function<void(const QString& record, bool journal)>;

  struct Setup {
    QString threadName;
    WindowMessage idleMessage{};
    MessageTarget* target = nullptr; // must outlive the worker
    std::chrono::milliseconds beforeEach{1000};
    Handler handle;
  };

  explicit RecordQueue(Setup setup);

  // Runs on the adding thread before the record joins the list (the window journals it).
  void setOnAdd(AddedHandler handler) { m_onAdd = std::move(handler); }
  void add(const QString& record, bool journal);
  [[nodiscard]] int count() const;
  [[nodiscard]] QStringList records() const;

  void start() { m_loop.start(); }
  void stop(MessagePort* port) { m_loop.stop(port); }
  [[nodiscard]] bool isRunning() const { return m_loop.isRunning(); }

  // One step: starts a walk (or reports idle and returns false), or handles the record at the
  // walk's position after the pause, or ends the walk.
  bool processNext();

private:
  [[nodiscard]] std::optional<QString> recordAt(int index) const;
  void removeAt(int index, const QString& expected);

  Setup m_setup;
  AddedHandler m_onAdd; // set before start, then only read
  mutable QMutex m_lock;
  QStringList m_records;
  WorkerLoop m_loop;
  // Walk state: worker thread only.
  bool m_inWalk = false;
  int m_index = -1;
};
