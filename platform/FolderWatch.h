#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

// Watches a folder and every folder below it for files that arrive complete: a file counts
// once it is closed after writing or moved in (never on creation, when it may be half
// written). One inotify watch per folder; a new subfolder is watched as soon as it is seen,
// and because files may land in it before its watch exists, rescanNeeded() follows so the
// owner lists the folder again. An overflow of the kernel's event queue asks for a rescan
// too. Lives on the thread that creates it (the UI thread); signals are emitted there.
class FolderWatch final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(FolderWatch)

public:
  explicit FolderWatch(QObject* parent = nullptr);
  ~FolderWatch() override;

  // Replaces an earlier watch. False when the folder does not exist or the kernel refuses.
  bool watch(const QString& root);
  void stop();
  [[nodiscard]] QString root() const { return m_root; }
  [[nodiscard]] int watchedFolderCount() const { return static_cast<int>(m_folders.size()); }

Q_SIGNALS:
  void fileArrived(const QString& path);
  void rescanNeeded();

private:
  void readEvents();
  void addTree(const QString& folder);
  void addFolder(const QString& folder);

  QString m_root;
  int m_fd = -1;
  QHash<int, QString> m_folders; // watch descriptor -> folder path
  std::unique_ptr<QSocketNotifier> m_notifier;
};
