#pragma once

#include <QIcon>

// The program's built-in icon, used when the program folder holds no "logo.ico".
namespace StationIcon {

[[nodiscard]] QIcon make();

} // namespace StationIcon
