#pragma once

#include <QImage>
#include <QSize>

// A new, uninitialised picture whose pixel memory asks the kernel for transparent huge pages.
// Page-sized pictures (30-40 MB at 300 dpi) are fresh memory on every sheet, and on these
// machines faulting them in 4 KB at a time costs more CPU than decoding the photo (a 33 MB
// picture: about 120 ms of faults against 8 ms with 2 MB pages). Small pictures are plain
// QImages. A null image when memory runs out.
[[nodiscard]] QImage NewLargePicture(QSize size, QImage::Format format);
