/*
 * Reduces a password to fixed-length text through one function, which the default digest uses too.
 */
#include "PasswordDigest.h"

#include "TextCodec.h"

#include <QCryptographicHash>

QString PasswordDigest(const QString& text) {
  const QByteArray digest = QCryptographicHash::hash(TextCodec::toGbk(text), QCryptographicHash::Md5);
  // toHex() writes lower-case letters, so the upper-case form needs this extra step.
  return QString::fromLatin1(digest.toHex()).toUpper();
}

QString DefaultPasswordDigest() { return PasswordDigest(QStringLiteral("583")); }
