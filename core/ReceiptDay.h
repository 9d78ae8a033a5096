#pragma once

#include <QDate>

// Receipt numbers count per day. When the stored Date is not today, both numbers go back
// to 0, Date becomes today and the configuration is saved. Returns whether it reset them.
bool ResetReceiptNumbersIfNewDay(const QDate& today);
