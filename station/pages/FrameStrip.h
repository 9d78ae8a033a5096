#pragma once

#include "pages/PagesUi.h"

#include <QObject>
#include <QStringList>

class FrameCache;
class PageController;
class QFrame;
class QLabel;

// The frame strip: the frame files of the frame folder, four to a page in img1..img4 with
// their names written over them, the page buttons, and the red marker shpSelect on the
// chosen frame. Choosing a frame gives it to every selected photo. UI thread only; owned by
// the window's pages facade.
class FrameStrip final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(FrameStrip)

public:
  FrameStrip(const PagesUi& ui, PageController& pages, QObject* parent = nullptr);

  // FrameFiles: replaces the list (page 0 is shown, nothing chosen).
  void setFrameFiles(const QStringList& files);
  [[nodiscard]] const QStringList& frameFiles() const { return m_files; }
  [[nodiscard]] int pageCount() const;
  [[nodiscard]] int currentPage() const { return m_page; }

  void showPage(int page);
  void step(int tag);
  // A click on img1..img4 (tag 0..3).
  void choose(int tag);
  void hideMarker();
  [[nodiscard]] bool markerShown() const;
  [[nodiscard]] QFrame* marker() const { return m_marker; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void drawImage(QLabel* image, const QString& path);
  void placeMarker();

  PagesUi m_ui;
  PageController& m_pages;
  QStringList m_files;
  int m_page = 0;
  int m_markedTag = -1;  // the image clicked last; the marker keeps this position across pages
  QFrame* m_marker = nullptr;
};

// Every "*.png" file directly in the folder (not its subfolders), in directory order.
[[nodiscard]] QStringList LoadFrameFiles(const QString& framePath);
