#pragma once

#include "OperationLog.h"
#include "ServiceSettings.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

// What the record workers share: how they post a record and read the reply, and what they
// are given to work with.

// A record worker waits this long for a silent service before it gives the post up. The
// service's own client waits forever, which would let one half-open connection stop the
// queue for good.
inline constexpr int kRecordReadTimeoutMs = 30000;

struct RecordWorkerContext {
  std::function<bool()> isOffline;                // default: UserState is 1
  std::function<TServiceSettings()> settings;     // default: the "service" settings
  std::function<bool()> relogin;                  // default: Relogin with those settings
  AddLogFunction addLog;                          // default: AddLog
  int readTimeoutMs = kRecordReadTimeoutMs;

  // Fills the empty members with their defaults.
  void completeDefaults();
  void log(const QString& action, const QString& detail, bool success) const;
};

struct RecordPostResult {
  bool replied = false;              // a reply arrived (any content)
  QString reply;                     // its text
  std::optional<QJsonObject> json;   // the reply as JSON, when it is
  std::optional<qint64> code;        // its "code", when it has one
};

// Posts the record to the endpoint ("/jd/print_record.php") with a fresh client, the first
// login cookie as the Cookie header, the record's fields as the body.
[[nodiscard]] RecordPostResult PostRecord(const QString& path, const QString& record,
                                          const RecordWorkerContext& context);
