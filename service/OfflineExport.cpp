/*
 * Copies the store file by file, sending progress to a message target, either on the calling
 * thread or on a new one. A file that cannot be copied is logged and the run goes on, so the final
 * message means the end was reached, not that each copy succeeded.
 */
#include "OfflineExport.h"

#include "MessageTarget.h"
#include "OperationLog.h"
#include "StoreFolderPaths.h"

#include <QDir>
#include <QThread>

namespace {

void copyOne(const OfflineExportPlan& plan, const QString& relative) {
  QString reason;
  const std::optional<QString> source = ResolveInsideFolder(plan.storeFolder, relative, &reason);
  const QString normalised = QString(relative).replace(u'\\', u'/');
  const QString target = QDir::cleanPath(plan.target + u'/' + normalised);
  if (!source || !QDir().mkpath(QFileInfo(target).absolutePath()) || !LiesInsideFolder(plan.target, target)) {
    AddLog(QStringLiteral("拷贝离线数据失败：") + relative, kLogFailed + reason, false);
    return;
  }
  if (QFileInfo(*source).isFile() && !CopyStoreFile(*source, target, true)) {
    AddLog(QStringLiteral("拷贝离线数据失败：") + relative, kLogFailed, false);
  }
}

} // namespace

void RunOfflineExport(const OfflineExportPlan& plan, MessageTarget* target, const std::atomic<bool>* stop) {
  qint64 steps = 0;
  // With 3 items the numbers sent are 1, 2, 3, then 4 and 5 around data.xml.
  auto step = [&] {
    ++steps;
    if (target != nullptr) {
      target->send(WindowMessage::WM_OFFLINE_COPY, 0, MessagePayload::fromNumber(steps));
    }
  };
  QDir().mkpath(plan.target);
  for (const TOfflineData::ExportItem& item : plan.items) {
    // Stop is looked at only between items; a stopped run sends no final message.
    if (stop != nullptr && stop->load()) {
      return;
    }
    copyOne(plan, item.localFile);
    if (!item.frame.isEmpty()) {
      copyOne(plan, item.frame);
    }
    step();
  }
  step();
  copyOne(plan, QLatin1String(TOfflineData::kDataFile));
  step();
  const QString tool = QLatin1String(TOfflineData::kToolName);
  copyOne(plan, tool);
  // The store folder brings its own trailing '/', the target gets one here.
  QFile::setPermissions(plan.target + u'/' + tool, QFile::permissions(plan.storeFolder + tool));
  if (target != nullptr) {
    target->send(WindowMessage::WM_OFFLINE_COPY, 1, MessagePayload::fromText(plan.target));
  }
}

std::unique_ptr<QThread> StartOfflineExport(OfflineExportPlan plan, MessageTarget* target,
                                            std::shared_ptr<std::atomic<bool>> stop) {
  // The thread owns its plan and shares the stop flag, but holds target as a raw pointer, which
  // must outlive it.
  std::unique_ptr<QThread> thread(QThread::create([plan = std::move(plan), target, stop] {
    RunOfflineExport(plan, target, stop.get());
  }));
  thread->setObjectName(QStringLiteral("OfflineExport"));
  thread->start();
  return thread;
}
