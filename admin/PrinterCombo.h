#pragma once

#include "PanelContext.h"

#include <QComboBox>

// A combo box of the installed printers bound to a printer-name field. With fallBackToDefault
// a stored name that names no installed printer is replaced by the default printer's name.
QComboBox* BindPrinterCombo(PanelContext& context, QWidget* parent, const char* name,
                            std::function<QString&(TClientConfig&)> field, bool fallBackToDefault);
