#pragma once

#include "IPhotoJobPrinter.h"

#include <atomic>
#include <memory>

// Passes every call to the real job printer and counts the photos decoded for printing, so a
// test or bench can tell that a job waiting for its printer is not composed again.
class DecodeCountingPhotoPrinter final : public IPhotoJobPrinter {
public:
  DecodeCountingPhotoPrinter(std::shared_ptr<IPhotoJobPrinter> inner, std::atomic<int>& decoded)
      : m_inner(std::move(inner)), m_decoded(decoded) {}
  std::optional<QImage> loadPhoto(const PrintTask& task) override {
    ++m_decoded;
    return m_inner->loadPhoto(task);
  }
  tl::expected<void, QString> checkPrinter(const PrintTask& task) override { return m_inner->checkPrinter(task); }
  tl::expected<void, QString> printSingle(const PrintTask& task, QImage& photo) override {
    return m_inner->printSingle(task, photo);
  }
  tl::expected<void, QString> printCombined(const QString& printer, QList<LoadedPhoto>& photos) override {
    return m_inner->printCombined(printer, photos);
  }
  int mediaRemaining(const QString& printer) override { return m_inner->mediaRemaining(printer); }

private:
  std::shared_ptr<IPhotoJobPrinter> m_inner;
  std::atomic<int>& m_decoded;
};
