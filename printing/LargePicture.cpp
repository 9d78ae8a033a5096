#include "LargePicture.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} * 1024 * 1024;

} // namespace

QImage NewLargePicture(QSize size, QImage::Format format) {
  QImage picture(size, format);
  if (picture.isNull()) {
    return picture;
  }
  // Only the whole 2 MB pages inside the buffer; the advice is a hint, and a kernel without
  // huge pages simply goes on with small ones. The buffer is untouched so far (a large
  // allocation is fresh mapped memory), so its first writes take the huge pages.
  const auto start = reinterpret_cast<std::uintptr_t>(picture.bits());
  const std::uintptr_t end = start + static_cast<std::uintptr_t>(picture.sizeInBytes());
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = end & ~(kHugePage - 1);
  if (last > first) {
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
  return picture;
}
