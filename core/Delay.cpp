/*
 * Waits by running a nested event loop on the calling thread.
 */
#include "Delay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

void Delay(int milliseconds) {
  QElapsedTimer elapsed;
  elapsed.start();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // The time left is measured again after each round: if the first events took 30 of 100 ms, the
  // timer gets 70.
  for (qint64 left = milliseconds - elapsed.elapsed(); left > 0; left = milliseconds - elapsed.elapsed()) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(static_cast<int>(left));
    loop.exec();
  }
}

void LetEventsThrough() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
