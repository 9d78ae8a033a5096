#include "TUploadPrint.h"

#include "IOfflineHandOver.h"
#include "MessageTarget.h"
#include "PrintRecordLogLine.h"

TUploadPrint::TUploadPrint(Dependencies dependencies)
    : m_deps(std::move(dependencies)),
      m_queue({QStringLiteral("TUploadPrint"), WindowMessage::WM_PRINT_RECORDS_IDLE, m_deps.target,
               m_deps.beforeRecord, [this](const QString& record) { return handle(record); }}) {
  m_deps.context.completeDefaults();
}

void TUploadPrint::send(WindowMessage message, const QString& record) {
  if (m_deps.target != nullptr) {
    m_deps.target->send(message, 0, record.isNull() ? MessagePayload() : MessagePayload::fromText(record));
  }
}

bool TUploadPrint::handOverOffline(const QString& record) {
  // The store holds the record on disk before the window hears it is gone.
  if (!m_deps.offline->addPrintRecord(record)) {
    return false;
  }
  send(WindowMessage::WM_PRINT_RECORD_SENT, record);
  return true;
}

bool TUploadPrint::handle(const QString& record) {
  const RecordWorkerContext& context = m_deps.context;
  if (m_deps.offline != nullptr && context.isOffline()) {
    return handOverOffline(record);
  }
  const QString action = QStringLiteral("print_record ：") + PrintRecordLogLine(record);
  const RecordPostResult posted = PostRecord(QString::fromLatin1(kPath), record, context);
  if (!posted.replied) {
    context.log(action, QStringLiteral("操作失败 通讯异常！"), false);
    send(WindowMessage::WM_NET_ERROR);
    // The window may have gone offline while it handled the error.
    if (m_deps.offline != nullptr && context.isOffline()) {
      return handOverOffline(record);
    }
    return false;
  }
  context.log(action + QStringLiteral("服务器返回：") + posted.reply, kLogSucceeded, true);
  if (posted.code == 0) {
    send(WindowMessage::WM_PRINT_RECORD_SENT, record);
    return true;
  }
  // A reply that is not JSON is only retried; a code says the service refused the login.
  if (posted.code) {
    (void)context.relogin();
  }
  return false;
}
