/*
 * Maps each request kind to its path, log label and failure text, and joins the path to the
 * configured base address. A new kind needs a case in KindInfo(), from which RequestUrl() takes
 * its path.
 */
#include "RequestKind.h"

RequestKindInfo KindInfo(RequestKind kind) {
  switch (kind) {
  case RequestKind::Register:
    return {QStringLiteral("/jd/register.php"), QStringLiteral("注册 ："), QStringLiteral("{\"result\":\"注册失败\"}")};
  case RequestKind::Login:
    // The failure text carries code -1, so a reader of the code does not see the 0 that stands for
    // success.
    return {QStringLiteral("/jd/login.php"), QStringLiteral("登录 ："),
            QStringLiteral("{\"code\":-1,\"result\":\"登录失败\"}")};
  case RequestKind::Logout:
    return {QStringLiteral("/jd/logout.php"), QStringLiteral("登出 ："), QStringLiteral("{\"result\":\"退出失败\"}")};
  case RequestKind::PrintQuery:
    return {QStringLiteral("/jd/print_query.php"), QStringLiteral("查询打印数据 ："), QString()};
  case RequestKind::PrintDairyQuery:
    return {QStringLiteral("/jd/print_dairy_query.php"), QStringLiteral("查询财务统计："), QString()};
  case RequestKind::UploadQuery:
    return {QStringLiteral("/jd/upload_query.php"), QStringLiteral("查询上传数据："), QString()};
  case RequestKind::SmsCode:
    // The path ends in '?' because RequestUrl() appends the parameter string directly behind it.
    return {QStringLiteral("/mdgxsend.ashx?"), QStringLiteral("验证码 ："),
            QStringLiteral("{\"result\":\"验证码发送失败\"}")};
  case RequestKind::ScrapRecord:
    return {QStringLiteral("/jd/scrap_record.php"), QStringLiteral("上传报废数据"),
            QStringLiteral("{\"code\":-1,\"result\":\"上传报废数据失败\"}")};
  case RequestKind::ScrapQuery:
    return {QStringLiteral("/jd/scrap_query.php"), QStringLiteral("查询报废数据"), QString()};
  }
  // Reached only for a value without a case. Leaving out a default label lets compilers warn about
  // an unhandled enumerator.
  return {};
}

namespace {
QString withoutTrailingSlash(QString base) {
  // The paths begin with '/', so a base ending in "//" loses both slashes and the joined address
  // has just one.
  while (base.endsWith(QLatin1Char('/'))) {
    base.chop(1);
  }
  return base;
}
} // namespace

QString RequestUrl(RequestKind kind, const QString& parameters, const TServiceSettings& settings) {
  const RequestKindInfo info = KindInfo(kind);
  if (kind == RequestKind::SmsCode) {
    return withoutTrailingSlash(settings.SmsGatewayUrl) + info.path + parameters;
  }
  return withoutTrailingSlash(settings.ApiBaseUrl) + info.path;
}
