#include "MessagePort.h"
#include "RecordingMessageTarget.h"
#include "StopWorker.h"
#include "WakeSignal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

using namespace std::chrono_literals;

namespace {

struct TaskRecord {
  int percent = 0;
  QThread* seenOn = nullptr;
};

// Polls a condition with a deadline while the UI thread keeps running its events.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
  QDeadlineTimer deadline(timeout);
  while (!condition()) {
    if (deadline.hasExpired()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

} // namespace

TEST(MessagePort, WorkerSendRunsHandlerOnUiThreadAndWaitsForIt) {
  QThread* const uiThread = QThread::currentThread();
  MessagePort port([uiThread](WindowMessage message, qint64 wParam, const MessagePayload& payload) {
    TaskRecord* task = payload.record<TaskRecord>();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(message, WindowMessage::WM_FTP_TASK);
    task->percent = static_cast<int>(wParam);
    task->seenOn = QThread::currentThread();
    EXPECT_EQ(QThread::currentThread(), uiThread);
  });

  // The record lives on the worker's stack: valid only because send() blocks.
  std::atomic<bool> done{false};
  TaskRecord afterSend;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    TaskRecord task;
    port.send(WindowMessage::WM_FTP_TASK, 42, MessagePayload::fromRecord(task));
    afterSend = task; // the handler's changes are visible once send() returns
    done = true;
  }));
  worker->start();
  ASSERT_TRUE(waitUntil([&] { return done.load(); }));
  worker->wait();
  EXPECT_EQ(afterSend.percent, 42);
  EXPECT_EQ(afterSend.seenOn, uiThread);

  // On the UI thread itself the handler runs directly, without an event loop.
  TaskRecord direct;
  port.send(WindowMessage::WM_FTP_TASK, 7, MessagePayload::fromRecord(direct));
  EXPECT_EQ(direct.percent, 7);

  port.close();
  port.send(WindowMessage::WM_FTP_TASK, 9, MessagePayload::fromRecord(direct));
  EXPECT_EQ(direct.percent, 7) << "a closed port delivers nothing";
}

// The UI thread stops a worker that is blocked in send() at that very moment, and whose
// last act before ending is a message on another port. Neither may deadlock, and neither
// report is dropped: the worker's port closes only once the worker has ended.
TEST(StopWorker, NeverDeadlocksWhileWorkerIsMidSend) {
  int closedPortHandled = 0;
  int openPortHandled = 0;
  MessagePort closingPort([&](WindowMessage, qint64, const MessagePayload&) { ++closedPortHandled; });
  MessagePort otherPort([&](WindowMessage, qint64, const MessagePayload&) { ++openPortHandled; });

  std::atomic<bool> endRequested{false};
  std::atomic<bool> inSend{false};
  WakeSignal wake;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    while (!endRequested) {
      inSend = true;
      closingPort.send(WindowMessage::WM_PRINT_TASK, 0, {});
    }
    otherPort.send(WindowMessage::WM_PRINT_IDLE, 0, {});
  }));
  worker->start();

  // Without running events the worker's first send stays queued: it is blocked mid-send.
  QDeadlineTimer deadline(5s);
  while (!inSend && !deadline.hasExpired()) {
    QThread::yieldCurrentThread();
  }
  ASSERT_TRUE(inSend);

  StopWorker(*worker, &closingPort, [&] { endRequested = true; }, &wake, 5ms);

  EXPECT_TRUE(worker->isFinished());
  EXPECT_EQ(closedPortHandled, 1) << "the report pending when the end was asked is handled";
  EXPECT_EQ(openPortHandled, 1) << "other ports keep being served while waiting";
  EXPECT_TRUE(closingPort.isClosed());
  EXPECT_TRUE(wake.isSet());
}

TEST(WakeSignal, StaysSetUntilResetSoNoWakeIsLost) {
  WakeSignal wake;
  EXPECT_FALSE(wake.waitFor(1ms));
  wake.set();
  EXPECT_TRUE(wake.waitFor(0ms)) << "a wake given before waiting is kept";
  EXPECT_TRUE(wake.waitFor(0ms)) << "manual reset: a second wait returns too";
  wake.reset();
  EXPECT_FALSE(wake.waitFor(1ms));
}

// Two producers and a worker that sleeps whenever its queue is empty: every item is
// processed. A lost wake would leave items behind with the worker asleep.
TEST(WakeSignal, WorkerLoopProcessesEveryItemFromConcurrentProducers) {
  constexpr int kPerProducer = 20000;
  std::mutex queueLock;
  std::deque<int> queue;
  WakeSignal wake;
  std::atomic<bool> endRequested{false};
  std::atomic<int> processed{0};

  const auto processNext = [&] {
    const std::lock_guard lock(queueLock);
    if (queue.empty()) {
      return false;
    }
    queue.pop_front();
    ++processed;
    return true;
  };
  std::unique_ptr<QThread> worker(QThread::create([&] {
    while (!endRequested) {
      if (!processNext()) {
        wake.wait();
        wake.reset();
      }
    }
  }));
  const auto produce = [&] {
    for (int i = 0; i < kPerProducer; ++i) {
      {
        const std::lock_guard lock(queueLock);
        queue.push_back(i);
      }
      wake.set();
    }
  };
  worker->start();
  std::unique_ptr<QThread> producerA(QThread::create(produce));
  std::unique_ptr<QThread> producerB(QThread::create(produce));
  producerA->start();
  producerB->start();
  producerA->wait();
  producerB->wait();

  EXPECT_TRUE(waitUntil([&] { return processed.load() == 2 * kPerProducer; }, 10s)) << processed.load();
  StopWorker(*worker, nullptr, [&] { endRequested = true; }, &wake);
  EXPECT_TRUE(worker->isFinished());
}

TEST(RecordingMessageTarget, RecordsSendsFromWorkerThreadsWithoutAnEventLoop) {
  RecordingMessageTarget target;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    target.send(WindowMessage::WM_UPLOAD_RECORD_SENT, 0, MessagePayload::fromNumber(17));
    target.send(WindowMessage::WM_HTTP_REPLY, 1, MessagePayload::fromText(QStringLiteral("{\"code\":0}")));
  }));
  worker->start();
  ASSERT_TRUE(target.waitForCount(2));
  worker->wait();
  const auto entries = target.entries();
  EXPECT_EQ(entries[0].number, 17);
  EXPECT_EQ(entries[1].text, QStringLiteral("{\"code\":0}"));
  EXPECT_EQ(entries[1].thread, worker.get());
  EXPECT_EQ(target.entriesOf(WindowMessage::WM_HTTP_REPLY).size(), 1);
}
