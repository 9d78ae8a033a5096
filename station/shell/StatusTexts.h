#pragma once

#include <QString>

#include <optional>

// The eight panels of the status bar and the texts they show.
enum class StatusPanel : int {
  LocalVersion = 0,
  ServerVersion = 1,
  Folder = 2,
  PhotoCount = 3,
  Import = 4,
  Recovery = 5,
  Update = 6,
  Spare = 7,
};
inline constexpr int kStatusPanelCount = 8;

namespace StatusTexts {

[[nodiscard]] QString localVersion(int softVersion);
[[nodiscard]] QString serverVersionNotLoggedIn();
[[nodiscard]] QString serverVersionFetching();
// The update check's answer: the server's version, or the failure text for 0.
[[nodiscard]] QString serverVersion(qint64 version);
[[nodiscard]] QString folder(const QString& batchFolder);
[[nodiscard]] QString photoCount(int count);
[[nodiscard]] QString importing();
[[nodiscard]] QString manualImporting();
// After a batch from a removable drive, which the operator may now pull out.
[[nodiscard]] QString importDone();
// After a batch of chosen files or of the watched folder: there is no device to remove.
[[nodiscard]] QString importFinished();
// The text of a recovery stage 0 to 6; nothing for other stages.
[[nodiscard]] std::optional<QString> recoveryStage(qint64 stage);
[[nodiscard]] QString updating();
[[nodiscard]] QString updateFailed();
[[nodiscard]] QString updateDone();
[[nodiscard]] QString copyingOfflineData();

} // namespace StatusTexts
