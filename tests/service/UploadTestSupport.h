#pragma once

#include "ServicePaperSizeKey.h"
#include "IOfflineHandOver.h"
#include "LogList.h"
#include "PasswordDigest.h"
#include "RecordingMessageTarget.h"
#include "Relogin.h"
#include "ServiceTestSupport.h"
#include "UploadTask.h"
#include "UserInfo.h"
#include "WaitUntil.h"

#include <QJsonArray>
#include <QMutex>
#include <QStringList>

#include <functional>

// The offline store as the workers see it: remembers what it was given, or refuses while
// `refuse` is set (a store that could not save).
class RecordingOffline final : public IOfflineHandOver {
public:
  bool addPrintRecord(const QString& record) override { return keep(printRecords, record); }
  bool addUploadRecord(const QString& record) override { return keep(uploadRecords, record); }
  bool addFileTransfer(const UploadTask& task) override { return keep(files, task.FileName); }

  bool refuse = false;
  QStringList printRecords;
  QStringList uploadRecords;
  QStringList files;

private:
  bool keep(QStringList& list, const QString& item) {
    QMutexLocker locker(&m_lock);
    if (refuse) {
      return false;
    }
    list.append(item);
    return true;
  }
  QMutex m_lock;
};

// The queue tests: the demo account logged in at the simulator, log entries collected.
class UploadQueueTest : public ServiceSimTest {
protected:
  void SetUp() override {
    ServiceSimTest::SetUp();
    EditUserInfo([](TUserInfo& account) {
      account.mid = QString::fromLatin1(ServiceSimulator::kDemoMid);
      account.Password = PasswordDigest(QString::fromLatin1(ServiceSimulator::kDemoPassword));
      account.LoggedIn = true;
    });
    ASSERT_TRUE(Relogin(sim().settings()));
  }

  // Every record field of the simulator's stored records of a kind, oldest first.
  static QStringList stored(const QString& kind, const QString& field) {
    QStringList values;
    for (const QJsonValue& record : sim().state().value(kind).toArray()) {
      values.append(record.toObject().value(QStringLiteral("fields")).toObject().value(field).toString());
    }
    return values;
  }

  static QStringList endpointsRequested() {
    QStringList endpoints;
    for (const QJsonValue& request : sim().state().value(QStringLiteral("requests")).toArray()) {
      endpoints.append(request.toObject().value(QStringLiteral("endpoint")).toString());
    }
    return endpoints;
  }

  static QStringList loggedActions() {
    QStringList actions;
    for (const auto& entry : LogEntries().snapshot()) {
      actions.append(entry.Action + QStringLiteral(" | ") + entry.Nodes);
    }
    return actions;
  }

  // Runs the worker's steps until it reports its queue empty, or at most `steps` steps.
  static int runUntilIdle(const std::function<bool()>& step, int steps = 200) {
    int taken = 0;
    while (taken < steps && step()) {
      ++taken;
    }
    return taken;
  }

  RecordingMessageTarget m_target;
  RecordingOffline m_offline;
};

// A print record of the station's shape.
inline QString PrintRecord(const QString& fileNo, int type = 0) {
  return QString(QStringLiteral("mid=demo&count=2&paperleft=37&") + kServicePaperSizeKey +
                 QStringLiteral("=4 x 6&fee=20.00&pmodal=DS40&fileno=%1"
                                "&printtime=2024-06-01 10:00:00&picmaker=P1&operator=O1&extfee=5.00&extitem=frame:5"
                                "&type=%2"))
      .arg(fileNo)
      .arg(type);
}
