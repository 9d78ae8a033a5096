#pragma once

#include <QList>

// Choices the CUPS backend makes about a queue's device; pure, so they are tested alone.
namespace CupsDeviceChoices {

// The resolution pages are painted at, from the resolutions a queue supports
// (ascending or not): 300 dpi when offered (the native resolution of photo dye-subs and
// plenty for receipts), else the lowest above 300, else the highest below it, and 300
// when the queue lists none. Qt would otherwise paint at 1200 dpi whatever the printer.
[[nodiscard]] int chooseResolution(const QList<int>& supported);

// Paper numbers for a queue's forms, from their Windows paper ids (QPageSize::windowsId()).
// A standard id is kept for the first form that has it; forms without one (custom sizes
// report 256, DMPAPER_USER) or whose id an earlier form took get 256 + their position,
// so every form of a queue has its own number.
[[nodiscard]] QList<int> paperNumbers(const QList<int>& windowsIds);

} // namespace CupsDeviceChoices
