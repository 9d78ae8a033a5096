/*
 * Posts one record for a queue worker and unpacks the answer in stages: transport, text, JSON
 * object, code. A context whose settings member is empty must go through completeDefaults() before
 * PostRecord(), because calling an empty std::function throws.
 */
#include "RecordPost.h"

#include "ClientConfig.h"
#include "HttpFormPost.h"
#include "Relogin.h"
#include "ServiceReply.h"
#include "SessionCookies.h"
#include "TDataTrans.h"

void RecordWorkerContext::completeDefaults() {
  if (!isOffline) {
    isOffline = [] { return ClientConfigSnapshot().UserState == 1; };
  }
  if (!settings) {
    settings = [] { return ServiceSettings(); };
  }
  if (!relogin) {
    // Comes after settings is filled, so the copied provider is never empty; it is asked again at
    // each re-login.
    relogin = [provider = settings] { return Relogin(provider()); };
  }
}

void RecordWorkerContext::log(const QString& action, const QString& detail, bool success) const {
  if (addLog) {
    addLog(action, detail, success);
  } else {
    AddLog(action, detail, success ? 1 : 0);
  }
}

RecordPostResult PostRecord(const QString& path, const QString& record, const RecordWorkerContext& context) {
  HttpPostRequest request;
  request.url = context.settings().ApiBaseUrl + path;
  request.body = RequestBody(record);
  request.cookie = SessionCookies().first();
  request.readTimeoutMs = context.readTimeoutMs;
  const HttpPostResult posted = HttpFormPost(request);
  RecordPostResult result;
  if (!posted.ok()) {
    return result;
  }
  result.replied = true;
  result.reply = QString::fromUtf8(posted.body);
  result.json = ParseServiceReply(result.reply);
  // Without this check a missing code would read as 0, which is what JsonInteger() gives for an
  // undefined value.
  if (result.json && result.json->contains(QStringLiteral("code"))) {
    result.code = JsonInteger(result.json->value(QStringLiteral("code")));
  }
  return result;
}
