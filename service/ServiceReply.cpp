/*
 * Parses reply text into a JSON object and reads its members leniently. Unreadable integers become
 * 0 instead of an error, so a caller that must tell a missing member from a real 0 has to ask
 * contains() first.
 */
#include "ServiceReply.h"

#include <QJsonDocument>
#include <QJsonParseError>

std::optional<QJsonObject> ParseServiceReply(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    return std::nullopt;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return std::nullopt;
  }
  return document.object();
}

qint64 JsonInteger(const QJsonValue& value) {
  if (value.isDouble()) {
    return value.toInteger();
  }
  if (value.isString()) {
    bool ok = false;
    // The whole trimmed text must be a number: " 12 " gives 12, "12a" gives 0.
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? number : 0;
  }
  return 0;
}

QString JsonText(const QJsonValue& value) {
  if (value.isDouble()) {
    return QString::number(value.toInteger());
  }
  return value.toString();
}

LoginData ReadLoginData(const QJsonObject& reply) {
  // A missing "data" object turns into an empty one, which leaves the texts empty and the numbers
  // 0.
  const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
  LoginData login;
  login.mid = JsonText(data.value(QStringLiteral("mid")));
  login.pass = JsonText(data.value(QStringLiteral("pass")));
  login.maxindex = JsonInteger(data.value(QStringLiteral("maxindex")));
  login.lastdir = JsonInteger(data.value(QStringLiteral("lastdir")));
  return login;
}
