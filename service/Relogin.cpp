/*
 * Logs in again with a snapshot of the account and replaces the shared cookies only after code 0,
 * so a failed attempt keeps the old ones. PostRecord() reads the same cookies and so uses the new
 * login.
 */
#include "Relogin.h"

#include "HttpFormPost.h"
#include "RequestKind.h"
#include "ServiceReply.h"
#include "SessionCookies.h"
#include "UserInfo.h"

bool Relogin() { return Relogin(ServiceSettings()); }

bool Relogin(const TServiceSettings& settings) {
  const TUserInfo account = UserInfoSnapshot();
  HttpPostRequest request;
  request.url = RequestUrl(RequestKind::Login, QString(), settings);
  request.body = QStringLiteral("mid=%1&pass=%2").arg(account.mid, account.Password).toUtf8();
  const HttpPostResult result = HttpFormPost(request);
  if (!result.ok()) {
    return false;
  }
  const auto reply = ParseServiceReply(QString::fromUtf8(result.body));
  if (!reply || !reply->contains(QStringLiteral("code")) || JsonInteger(reply->value(QStringLiteral("code"))) != 0) {
    return false;
  }
  SessionCookies().replace(result.cookies);
  return true;
}
