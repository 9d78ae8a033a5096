/*
 * Works out what a reply means and converts between the service's print-count format and the
 * window's. Classification narrows step by step: unreadable text, then wParam, the code, the
 * logout text and the "info" key. That order matters, because a logout reply also has code 0 and
 * would otherwise end up as an accepted login.
 */
#include "shell/MainReply.h"

#include "NameTables.h"
#include "ServicePaperSizeKey.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

MainReply ClassifyMainReply(qint64 wParam, const QString& text) {
  MainReply reply;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    return reply;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
  // Valid JSON that is not an object, such as an array, is ignored too, and json stays empty.
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return reply;
  }
  reply.json = document.object();
  const qint64 code = JsonInteger(reply.json.value(QStringLiteral("code")));
  // With wParam 0 even a reply holding code 0 is never taken as a login.
  if (wParam == 0) {
    reply.kind = code == -1 ? MainReplyKind::LoginFailed : MainReplyKind::Ignore;
  } else if (code != 0) {
    reply.kind = MainReplyKind::Ignore;
  } else if (trimmed == QStringLiteral("{\"code\":0,\"result\":\"ok!\"}")) {
    reply.kind = MainReplyKind::LogoutAccepted;
  } else if (reply.json.contains(QStringLiteral("info"))) {
    reply.kind = MainReplyKind::PrintCounts;
  } else {
    reply.kind = MainReplyKind::LoginAccepted;
  }
  return reply;
}

std::optional<std::array<int, 5>> TodaysPrintCounts(const QJsonObject& reply) {
  const QJsonValue info = reply.value(QStringLiteral("info"));
  if (!info.isArray()) {
    return std::nullopt;
  }
  // The window counts the first five paper sizes.
  std::array<int, 5> counts{};
  for (const QJsonValue& entry : info.toArray()) {
    const QJsonObject record = entry.toObject();
    const QString size = record.value(kServicePaperSizeKey).toString();
    for (size_t i = 0; i < counts.size(); ++i) {
      if (size == PaperSizeNames[i]) {
        // Assigned, not summed: if a size is listed twice, the later count stands.
        counts[i] = static_cast<int>(JsonInteger(record.value(QStringLiteral("count"))));
      }
    }
  }
  return counts;
}

QString TodaysPrintQuery(const QDate& today) {
  const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
  // arg replaces both places of %1, so one day fills both ends of the range.
  return QStringLiteral("start=%1 00:00:00&end=%1 23:59:59").arg(day);
}
