#pragma once

#include "IAutostart.h"

#include <QLoggingCategory>

#include <memory>

// The autostart seam SaveConfig applies AutoRun through (installed or the XDG default).
[[nodiscard]] std::shared_ptr<IAutostart> CurrentAutostart();

// Warnings of the configuration stores; they name files, never values.
Q_DECLARE_LOGGING_CATEGORY(lcConfig)
