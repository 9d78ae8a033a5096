#pragma once

#include <QLoggingCategory>

// Warnings of the configuration stores; they name files, never values.
Q_DECLARE_LOGGING_CATEGORY(lcConfig)
