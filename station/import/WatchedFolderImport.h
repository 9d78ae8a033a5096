#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class FolderWatch;
class QTimer;

// The watched folder (MonitorMode 0): while MonitorFolder is on and MonitorPath is set, every
// ".jpg" file (any case) that arrives complete anywhere below MonitorPath is imported once,
// on the UI thread, unless a photo of the list came from that path already. New subfolders
// and lost events make it list the whole folder again; a file written in the last moments is
// then left for its own close event (or a later listing), so a half-written file is never
// imported. A file that fails is not tried again until it changes.
// UI thread; owned by the import controller.
class WatchedFolderImport final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(WatchedFolderImport)

public:
  using ImportFile = std::function<bool(const QString& path)>;

  // settleMs: how long a file must have been left alone before a listing takes it.
  WatchedFolderImport(ImportFile importFile, int settleMs, QObject* parent = nullptr);
  ~WatchedFolderImport() override;

  // Registers the watch per the configuration (at start and after the settings change),
  // creating the folder when missing; an earlier watch is removed first.
  void apply();
  void stop();
  [[nodiscard]] bool isWatching() const;

  // MonitorPath without a trailing '/' or doubled slashes, so paths compare as the watch reports them.
  [[nodiscard]] static QString watchedPath();
  // Every ".jpg" file below MonitorPath, except those of the photo store (a MonitorPath that
  // holds the program folder must not import the store's own files again and again).
  [[nodiscard]] static QStringList photosInWatchedFolder();

  void onFileArrived(const QString& path);
  void rescan();

private:
  [[nodiscard]] static bool active();
  [[nodiscard]] static bool inPhotoList(const QString& path);
  [[nodiscard]] static bool underWatchedFolder(const QString& path);
  void importOnce(const QString& path);

  ImportFile m_importFile;
  int m_settleMs;
  FolderWatch* m_watch = nullptr;
  QTimer* m_settleTimer = nullptr;
  QHash<QString, QDateTime> m_failed; // path -> modification time when it failed
  bool m_rescanning = false;
  bool m_rescanAgain = false;
};
