#pragma once

#include "ServiceSettings.h"

#include <QString>

// The requests TDataTrans makes; the number is the one callers and logs know them by.
enum class RequestKind : int {
  Register = 0,
  Login = 1,
  Logout = 2,
  PrintQuery = 5,
  PrintDairyQuery = 6,
  UploadQuery = 7,
  SmsCode = 8,
  ScrapRecord = 10,
  ScrapQuery = 11,
};

// What a kind posts to and how a failure of it reads. Pure; any thread.
struct RequestKindInfo {
  QString path;        // "/jd/login.php"; for the SMS gateway "/mdgxsend.ashx?"
  QString logLabel;    // the operation log's action prefix
  QString failureText; // the WM_HTTP_REPLY text (wParam 0) of a failed request
};

[[nodiscard]] RequestKindInfo KindInfo(RequestKind kind);

// The URL a request of the kind goes to: the API base (or the SMS gateway) plus the path; the
// SMS gateway takes the parameter string in the URL, every other kind posts it.
[[nodiscard]] QString RequestUrl(RequestKind kind, const QString& parameters, const TServiceSettings& settings);

// The kinds that post their parameters as the body; the SMS gateway gets them in the URL.
[[nodiscard]] inline bool PostsBody(RequestKind kind) { return kind != RequestKind::SmsCode; }
