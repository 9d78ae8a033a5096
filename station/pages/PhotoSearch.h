#pragma once

#include "pages/PagesUi.h"
#include "pages/TLocateImage.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class PageController;
class QThread;
class TfrmIdSearch;

// The photo search: opens the one TfrmIdSearch, runs TLocateImage on a thread of its own
// for each request (one at a time), and does the search's window work on the UI thread:
// selecting and showing the photo found, or adding the photo loaded from the store. UI
// thread only, except the sink calls, which arrive from the worker and run on the UI
// thread before they return.
class PhotoSearch final : public QObject, private LocateSink {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PhotoSearch)

public:
  PhotoSearch(const PagesUi& ui, PageController& pages, QObject* parent = nullptr);
  ~PhotoSearch() override;

  // Makes the group of a found photo current; the search then fills the page once.
  std::function<void(int group)> makeGroupCurrent;
  // The store searched; default ProgramFolder() + "Photo".
  std::function<QString()> photoFolder;
  // Which of these photo files were printed today (the local print rows); runs on the UI
  // thread. Empty: a photo loaded from the store is taken as unprinted.
  std::function<QSet<QString>(const QStringList& photoPaths)> printedMarkers;

  void openDialog();
  [[nodiscard]] TfrmIdSearch* dialog() const;
  // Starts a search on a worker thread; false while one runs.
  bool search(const QString& text, int mode);
  [[nodiscard]] bool running() const { return m_thread != nullptr; }
  // Ends a running search and waits for it.
  void stop();

Q_SIGNALS:
  void searchFinished(bool found);

private:
  bool findInList(const QString& text, int mode, QSet<QString>& known) override;
  void loaded(std::unique_ptr<PhotoRecord> photo) override;
  // Runs the work on the UI thread, waiting for it, unless the search was closed meanwhile.
  void onUiThread(const std::function<void()>& work);
  // Selects the photo of the list, makes its group the current one and shows its page.
  void reveal(int index);
  void showFound(int index, bool groupChanged);
  void reap(bool found);

  PagesUi m_ui;
  PageController& m_pages;
  QPointer<TfrmIdSearch> m_dialog;
  std::unique_ptr<TLocateImage> m_worker;
  QThread* m_thread = nullptr;
  std::atomic<bool> m_closed{false};
};
