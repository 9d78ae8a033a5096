#pragma once

#include "ServiceReply.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>

// What a reply to one of the main window's requests is. The window sends logins, logouts
// and print-count queries without telling them apart, so the reply's content decides.
enum class MainReplyKind {
  Ignore,         // empty, not JSON, or nothing to do
  LoginFailed,    // the request failed with code -1: offer to go offline
  LogoutAccepted, // exactly {"code":0,"result":"ok!"}
  PrintCounts,    // today's print counts ("info")
  LoginAccepted,  // any other code-0 reply: the automatic login succeeded
};

struct MainReply {
  MainReplyKind kind = MainReplyKind::Ignore;
  QJsonObject json;
};

[[nodiscard]] MainReply ClassifyMainReply(qint64 wParam, const QString& text);

// The counts of "4 x 6", "5 x 7", "6 x 8", "6 x 9", "4 x 8" in a print-count reply; a size the
// reply does not list counts 0. Nothing when "info" is not an array.
[[nodiscard]] std::optional<std::array<int, 5>> TodaysPrintCounts(const QJsonObject& reply);

// The parameters of today's print-count query: "start=yyyy-MM-dd 00:00:00&end=yyyy-MM-dd 23:59:59".
[[nodiscard]] QString TodaysPrintQuery(const QDate& today);
