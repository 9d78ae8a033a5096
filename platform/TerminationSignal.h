#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM into a queued Qt signal, so a program asked to end (by the updater, or by the
// system at shutdown) ends the normal way and saves its state instead of dying mid-write.
// The handler only writes one byte to a socket; requested() is emitted on the thread that
// created the object, from its event loop. One object per process, made on the UI thread.
class TerminationSignal final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TerminationSignal)

public:
  explicit TerminationSignal(QObject* parent = nullptr);
  ~TerminationSignal() override;

Q_SIGNALS:
  void requested();

private:
  void onReadable();

  QSocketNotifier* m_notifier = nullptr;
};
