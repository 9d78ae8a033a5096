/*
 * Checks the registration input, draws the verification code and builds the parameter strings for
 * the SMS gateway and the register endpoint. The code given to SecurityCodeParameters() has to
 * come back as sentCode, because RegistrationProblem() compares the typed code with it.
 */
#include "RegistrationRules.h"

#include "FormValueEncoding.h"
#include "PasswordDigest.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

bool IsValidMobile(const QString& text) {
  const QString mobile = text.trimmed();
  if (mobile.size() != 11) {
    return false;
  }
  static const QStringList prefixes{QStringLiteral("13"), QStringLiteral("15"), QStringLiteral("18"),
                                    QStringLiteral("17"), QStringLiteral("14")};
  if (!prefixes.contains(mobile.left(2))) {
    return false;
  }
  // Compares with the ASCII digits because QChar::isDigit() would also accept digits of other
  // scripts.
  for (const QChar c : mobile.mid(2)) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      return false;
    }
  }
  return true;
}

QString RegistrationProblem(const RegistrationInput& input) {
  if (!IsValidMobile(input.mobile)) {
    return QStringLiteral("请输入有效手机号码");
  }
  // Two empty passwords are equal and pass here; the table below then reports the empty password.
  if (input.password != input.confirm) {
    return QStringLiteral("密码和确认密码不一致");
  }
  // The table order decides which message appears first: with weixin and city both empty, weixin
  // is reported. email has no entry and may stay empty.
  const std::pair<const QString*, const char*> required[] = {
      {&input.password, "请输入密码"},         {&input.weixin, "微信号不允许为空"},
      {&input.province, "请选择省份"},         {&input.city, "请选择城市"},
      {&input.district, "请选择区县"},         {&input.address, "地址不能为空"},
      {&input.securityCode, "请输入您收到的验证码"}, {&input.qq, "QQ号码不允许为空"},
  };
  for (const auto& [value, message] : required) {
    if (value->isEmpty()) {
      return QString::fromUtf8(message);
    }
  }
  // Before any code was sent every input is wrong.
  if (input.sentCode.isEmpty() || input.securityCode != input.sentCode) {
    return QStringLiteral("验证码错误");
  }
  return QString();
}

QString NewSecurityCode() {
  // The draw is 0 to 999999 and is padded on the left, so 42 becomes "000042" and the length stays
  // six.
  return QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1'000'000), 6, 10, QLatin1Char('0'));
}

QString SecurityCodeParameters(const QString& mobile, const QString& code, const QString& serial,
                               const QString& gatewayPassword) {
  const QString content = FormEncodeValue(QStringLiteral("Ortivo景点打印软件注册验证码：") + code) +
                          QStringLiteral("[") + FormEncodeValue(QStringLiteral("Brenhal")) + QStringLiteral("]");
  const QString pwd = QString::fromLatin1(
      QCryptographicHash::hash((serial + gatewayPassword).toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
  // One arg() call with four values replaces all markers in a single pass. Chained calls could
  // mistake a '%' and digits inside the encoded content for a marker.
  return QStringLiteral("sn=%1&pwd=%2&mobile=%3&content=%4&ext=&stime=&rrid=&msgfmt=")
      .arg(serial, pwd, mobile.trimmed(), content);
}

QString RegistrationParameters(const RegistrationInput& input, const QString& agentId) {
  // The values stay unencoded in this table and are encoded once in the loop below.
  // IsValidMobile() accepts surrounding blanks, so tel is trimmed again here.
  const std::pair<const char*, QString> fields[] = {
      {"pass", PasswordDigest(input.password)},
      {"name", QStringLiteral("test")},
      {"agent", agentId},
      {"province", input.province},
      {"city", input.city},
      {"district", input.district},
      {"address", input.address},
      {"user", QStringLiteral("1234")},
      {"tel", input.mobile.trimmed()},
      {"email", input.email},
      {"qq", input.qq},
      {"wx", input.weixin},
      {"desc", QStringLiteral("测试专用")},
  };
  QStringList parts;
  for (const auto& [name, value] : fields) {
    parts.append(QString::fromLatin1(name) + QLatin1Char('=') + FormEncodeValue(value));
  }
  return parts.join(QLatin1Char('&'));
}
