#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Reading the service's JSON replies. Pure; any thread.

// The reply as a JSON object; nothing when it is empty or not a JSON object (such replies are
// ignored by every caller).
[[nodiscard]] std::optional<QJsonObject> ParseServiceReply(const QString& text);

// An integer member that the service may send as a number or as digits in a string; 0 when
// it is neither.
[[nodiscard]] qint64 JsonInteger(const QJsonValue& value);

// A member as text, whether the service sent it as text or as a number.
[[nodiscard]] QString JsonText(const QJsonValue& value);

// What a successful login reply carries under "data".
struct LoginData {
  QString mid;
  QString pass; // the password digest the service holds
  qint64 maxindex = 0;
  qint64 lastdir = 0;
};

[[nodiscard]] LoginData ReadLoginData(const QJsonObject& reply);
