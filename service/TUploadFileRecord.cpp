/*
 * Posts queued upload records one at a time and decides for each whether it may leave the queue.
 * RecordQueue calls handle(), whose true releases the record and whose false keeps it for a later
 * try. Add() carries the local folder inside the record text, where handle() finds it again.
 */
#include "TUploadFileRecord.h"

#include "IOfflineHandOver.h"
#include "MessageTarget.h"
#include "QrPictureDownload.h"
#include "RecordFields.h"
#include "ServiceReply.h"

namespace {

const QString kLocalPath = QStringLiteral("LocalPath");
const QString kFileNo = QStringLiteral("fileno");

} // namespace

// m_deps is declared before m_queue, so the queue's settings can be read from it here.
TUploadFileRecord::TUploadFileRecord(Dependencies dependencies)
    : m_deps(std::move(dependencies)),
      m_queue({QStringLiteral("TUploadFileRecord"), WindowMessage::WM_UPLOAD_RECORDS_IDLE, m_deps.target,
               m_deps.beforeRecord, [this](const QString& record) { return handle(record); }}) {
  m_deps.context.completeDefaults();
}

void TUploadFileRecord::Add(const QString& record, const QString& localFolder, bool withFolder, bool journal) {
  // With folder /p/ the record fileno=7 is queued as fileno=7&LocalPath=/p/.
  m_queue.add(withFolder ? record + QStringLiteral("&LocalPath=") + localFolder : record, journal);
}

void TUploadFileRecord::send(WindowMessage message, const QString& fileNo) {
  if (m_deps.target != nullptr) {
    m_deps.target->send(message, 0, fileNo.isNull() ? MessagePayload() : MessagePayload::fromText(fileNo));
  }
}

bool TUploadFileRecord::handOverOffline(const QString& record, const QString& fileNo) {
  // Callers have checked m_deps.offline for null. The window is told only once the store has taken
  // the record; a refusal keeps it queued.
  if (!m_deps.offline->addUploadRecord(WithoutField(record, kLocalPath))) {
    return false;
  }
  send(WindowMessage::WM_UPLOAD_RECORD_SENT, fileNo);
  return true;
}

bool TUploadFileRecord::saveQrPicture(const QJsonObject& reply, const QString& fileNo, const QString& folder) {
  if (folder.isEmpty()) {
    return true;
  }
  const QString url = JsonText(reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("bcurl")));
  if (url.isEmpty()) {
    // The service has accepted the record by now, yet false makes handle() keep it, so it is
    // posted again.
    return false;
  }
  const auto saved = DownloadQrPicture(url, folder, fileNo, m_deps.context.readTimeoutMs);
  const QString fileName = fileNo + QStringLiteral("_qrcode.jpg");
  if (!saved) {
    m_deps.context.log(QStringLiteral("下载二维码文件：") + fileName, kLogFailed, false);
    return false;
  }
  m_deps.context.log(QStringLiteral("下载二维码文件: ") + fileName, kLogSucceeded, true);
  return true;
}

bool TUploadFileRecord::handle(const QString& record) {
  const RecordWorkerContext& context = m_deps.context;
  const QString fileNo = FirstFieldValue(record, kFileNo);
  if (m_deps.offline != nullptr && context.isOffline()) {
    return handOverOffline(record, fileNo);
  }
  const QString folder = FirstFieldValue(record, kLocalPath);
  const RecordPostResult posted = PostRecord(QString::fromLatin1(kPath), record, context);
  if (!posted.replied) {
    context.log(QStringLiteral("upload_record ：") + fileNo, QStringLiteral("操作失败  通讯异常！"), false);
    send(WindowMessage::WM_NET_ERROR);
    // Asked a second time because the state may have changed during the post or while WM_NET_ERROR
    // was handled.
    if (m_deps.offline != nullptr && context.isOffline()) {
      return handOverOffline(record, fileNo);
    }
    return false;
  }
  context.log(QStringLiteral("upload_record ：") + fileNo + QStringLiteral(" ; ") + posted.reply, kLogSucceeded, true);
  // An empty code also differs from 0, so a reply without one is retried too, but skips the login
  // below.
  if (posted.code != 0) {
    if (posted.code) {
      (void)context.relogin();
    }
    return false;
  }
  if (!saveQrPicture(*posted.json, fileNo, folder)) {
    return false;
  }
  send(WindowMessage::WM_UPLOAD_RECORD_SENT, fileNo);
  return true;
}
