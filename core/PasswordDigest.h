#pragma once

#include <QString>

// How every password is stored, compared and sent: MD5 of the text's GBK bytes as 32
// upper-case hexadecimal digits.
[[nodiscard]] QString PasswordDigest(const QString& text);

// The digest both local passwords take when none is stored.
[[nodiscard]] QString DefaultPasswordDigest();
