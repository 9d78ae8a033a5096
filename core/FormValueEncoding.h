#pragma once

#include <QString>

// A value of a parameter string ("name=value&..."), as the maker's service expects it: the
// text's UTF-8 bytes, those up to 0x7E unchanged and every other byte as '%' and two
// upper-case hexadecimal digits. Note that '&', '=' and spaces pass unchanged. Pure; any thread.
[[nodiscard]] QString FormEncodeValue(const QString& value);
