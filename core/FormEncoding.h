#pragma once

#include <QString>

// A value of a parameter string ("name=value&name=value"), as the station queues, journals,
// stores offline and posts it: the text in UTF-8, bytes up to 0x7E unchanged, every other
// byte as '%' and two upper-case hexadecimal digits. The four characters that would change
// the string's meaning ('%', '&', '+', '=') are written the same way, so a photographer
// called "A&B" cannot add a field and the service reads back exactly the text sent.
// Stateless; any thread.
[[nodiscard]] QString FormEncodeValue(const QString& value);
