/*
 * Locale-independent text for the numbers and prices that receipts carry.
 */
#include "ReceiptFormats.h"

QString ReceiptNumberText(int number) { return QString::asprintf("%.5d", number); }

QString ShortestDecimal(double value) { return QString::number(value, 'g', 15); }
