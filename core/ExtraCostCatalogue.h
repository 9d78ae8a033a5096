#pragma once

#include "ExtraCost.h"

#include <QByteArray>
#include <QString>

// The catalogue of extra-cost items, kept in ExtraCost.dat: one JSON array of objects with
// the members name, price and count. The array itself lives in the client configuration;
// these functions only read and write the file.

// Replaces the array with the file's items. A missing or empty file, or one that is not a
// JSON array, leaves the array unchanged. Reading stops at the first element that
// lacks its name or price: items before it keep their values, the rest stay empty (price 0).
// Every count is read as 0, whatever the file says.
void LoadExtraCosts(TExtaCostArray& costs, const QString& path);

// Writes the whole array atomically as pure ASCII (every other character as a \u escape),
// with no indentation or line breaks; false when the file cannot be written.
bool SaveExtraCosts(const TExtaCostArray& costs, const QString& path);

// An item name as it may enter the array: cut to at most 255 GBK bytes without splitting a
// character. Editors use this too.
[[nodiscard]] QString CutExtraCostName(const QString& name);

// The station's catalogue: ClientConfig().ExtraCosts and ProgramFolder() + "ExtraCost.dat".
// Load runs as the last step of loading the configuration and stores the array under the
// configuration's write lock. Save belongs to the UI thread (the only writer of the array,
// which therefore reads it without the lock); never call it inside EditClientConfig.
void LoadExtraCosts();
void SaveExtraCosts();

// The JSON text the file holds; exposed so callers can compare without touching disk.
[[nodiscard]] QByteArray ExtraCostsToJson(const TExtaCostArray& costs);
