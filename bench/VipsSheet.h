#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The peer of the page composer in the compose benchmark: the same sheet made by a small
// libvips pipeline in this process (shrink-on-load with the EXIF turn, crop to cover or fit,
// frame overlay, three text lines, QR picture, turn to the page, the page's pixels in memory).
// Bench only: the station never links libvips.
class VipsSheet final {
public:
  struct Sheet {
    QString photoPath;
    QString framePath; // empty: none
    QString qrPath;    // empty: none
    QSize page;
    bool fourByEight = false; // the photo takes three quarters of the page
    bool fill = true;
    double qrFraction = 0.18;
    QStringList texts; // date, number, info
  };

  VipsSheet();
  ~VipsSheet();
  VipsSheet(const VipsSheet&) = delete;
  VipsSheet& operator=(const VipsSheet&) = delete;

  // Makes the page's pixels in memory; the reason when it failed.
  [[nodiscard]] std::optional<QString> make(const Sheet& sheet, QSize* pageMade);

private:
  struct Frames;
  std::unique_ptr<Frames> m_frames; // decoded and scaled frames kept across sheets, as the station keeps them
};
