#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <tl/expected.hpp>

struct UploadTask;

// The copy of a photo that goes up instead of the stored file when compression is on: the
// photo at Scale % of its width and height (decoded directly at that size), for tasks the
// station queued itself (Process) with its frame turned to the photo's orientation and
// stretched over it, or over the three-quarter canvas of the "4 x 8" sheet, and its colour
// template applied; encoded as JPEG at the encoder's default quality.
// Pure apart from reading the frame file and the process-wide template list; any thread.

// The picture before encoding.
[[nodiscard]] tl::expected<QImage, QString> PrepareUploadPicture(const QByteArray& stored, const UploadTask& task);
// PrepareUploadPicture, encoded.
[[nodiscard]] tl::expected<QByteArray, QString> CompressForUpload(const QByteArray& stored, const UploadTask& task);

// The canvas of a three-quarter photo: the photo extended along its longer side by a third
// (round(0.33 x that side)).
[[nodiscard]] QSize ThreeQuarterCanvas(QSize photo);
