#pragma once

#include "import/IPageRefresh.h"
#include "PhotoList.h"

#include <QStringList>

// Stands in for the thumbnail pages: remembers what import asked of them, in order, in the
// journal the test shares with its other recorders.
class RecordingPages final : public IPageRefresh {
public:
  explicit RecordingPages(QStringList& journal) : m_journal(journal) {}

  QSize cell;
  int group = 0;

  [[nodiscard]] QSize cellSize() const override { return cell; }
  [[nodiscard]] int currentGroup() const override { return group; }
  void showAllPhotos() override { m_journal.append(QStringLiteral("pages: show all")); }
  void photoAppended(const PhotoRecord&) override {
    m_journal.append(QStringLiteral("pages: appended %1").arg(PhotoList().size()));
  }
  void updatePageCommands() override { m_journal.append(QStringLiteral("pages: commands")); }
  void refreshAfterImport(const PhotoRecord* record) override {
    m_journal.append(record ? QStringLiteral("pages: refresh") : QStringLiteral("pages: refresh without photo"));
  }
  void refreshAfterWatchedImport(const PhotoRecord&) override { m_journal.append(QStringLiteral("pages: watched")); }
  void refreshAfterRestore(const PhotoRecord&) override { m_journal.append(QStringLiteral("pages: restored")); }

private:
  QStringList& m_journal;
};
