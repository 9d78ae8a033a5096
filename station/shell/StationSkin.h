#pragma once

class QApplication;

// The station's look: one widget style, one CJK-capable font and one stylesheet for every
// window of the program. Applied once, before the first window is created.
namespace StationSkin {

void apply(QApplication& app);

} // namespace StationSkin
