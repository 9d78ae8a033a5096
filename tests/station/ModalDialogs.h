#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Acts on the next modal dialog of type Dialog once it is open: the command under test
// opens it and waits in its own event loop, so the answer comes from a timer polling for it.
template <class Dialog>
void WhenModalOpens(std::function<void(Dialog& dialog)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        return;
      }
      poll->stop();
      poll->deleteLater();
      act(*dialog);
    });
    poll->start(10);
  });
}
