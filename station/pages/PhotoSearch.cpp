/*
 * Runs one photo search at a time on its own thread and brings the results back to the window. The
 * worker calls findInList and loaded, which pass their work through onUiThread and wait for it, so
 * list and page state are changed on the UI thread. Both end in reveal, which selects the photo
 * and shows its page. A search ends either through reap, which reports the result, or through
 * stop, which discards it.
 */
#include "pages/PhotoSearch.h"

#include "ClientConfig.h"
#include "pages/PageController.h"
#include "PhotoList.h"
#include "pages/PhotoLookup.h"
#include "ProgramFolder.h"
#include "StopWorker.h"
#include "pages/TfrmIdSearch.h"
#include "pages/ThumbCellSize.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QThread>

#include <utility>

PhotoSearch::PhotoSearch(const PagesUi& ui, PageController& pages, QObject* parent)
    : QObject(parent), m_ui(ui), m_pages(pages) {
  if (m_ui.btnSearch != nullptr) {
    connect(m_ui.btnSearch, &QPushButton::clicked, this, &PhotoSearch::openDialog);
  }
}

// Stops the worker first, because it calls back into this object. The QPointer is null if the
// window has already deleted the dialog, and deleting null does nothing.
PhotoSearch::~PhotoSearch() {
  stop();
  delete m_dialog.data();
}

TfrmIdSearch* PhotoSearch::dialog() const { return m_dialog.data(); }

void PhotoSearch::openDialog() {
  if (m_dialog == nullptr) {
    m_dialog = new TfrmIdSearch(m_ui.window);
    connect(m_dialog, &TfrmIdSearch::searchRequested, this, [this](const QString& text, int mode) { search(text, mode); });
  }
  m_dialog->show();
  m_dialog->raise();
  m_dialog->activateWindow();
}

bool PhotoSearch::search(const QString& text, int mode) {
  if (m_thread != nullptr) {
    return false;
  }
  TLocateImage::Options options;
  options.photoFolder = photoFolder ? photoFolder() : ProgramFolder() + QStringLiteral("Photo");
  options.cellSize = CurrentCellSize();
  options.paper = ClientConfig().PrintPage;
  // Reset before the thread starts, or a flag left by an earlier stop would suppress this search's
  // work.
  m_closed.store(false);
  m_worker = std::make_unique<TLocateImage>(text, mode, options, static_cast<LocateSink&>(*this));
  TLocateImage* worker = m_worker.get();
  auto found = std::make_shared<std::atomic<bool>>(false);
  // The thread uses the worker through a plain pointer, so m_worker may be reset only after the
  // thread has ended. The result is shared because thread and finished handler both need it.
  m_thread = QThread::create([worker, found] { found->store(worker->run()); });
  m_thread->setObjectName(QStringLiteral("TLocateImage"));
  QThread* thread = m_thread;
  connect(thread, &QThread::finished, this, [this, thread, found] {
    // After stop, m_thread no longer matches, so a finished signal still in the queue neither
    // frees anything twice nor reports a result.
    if (thread == m_thread) {
      reap(found->load());
    }
  });
  m_thread->start();
  return true;
}

void PhotoSearch::reap(bool found) {
  // The finished signal is sent shortly before the thread really ends, so it is waited for before
  // being deleted.
  m_thread->wait();
  delete m_thread;
  m_thread = nullptr;
  m_worker.reset();
  // Sent last, when m_thread is null again, so a receiver can start the next search at once.
  Q_EMIT searchFinished(found);
}

void PhotoSearch::stop() {
  if (m_thread == nullptr) {
    return;
  }
  // Set before the thread is stopped: window work still queued by the worker then returns without
  // touching the list.
  m_closed.store(true);
  StopWorker(*m_thread, nullptr, {}, nullptr);
  QThread* thread = std::exchange(m_thread, nullptr);
  delete thread;
  m_worker.reset();
}

// The references captured here stay valid because onUiThread waits. After a stop the result is
// false and known stays as it was.
bool PhotoSearch::findInList(const QString& text, int mode, QSet<QString>& known) {
  bool found = false;
  onUiThread([&] {
    TPhotoList& photos = m_pages.photos();
    const int index = FindPhotoInList(photos, text, mode);
    if (index < 0) {
      for (const auto& photo : photos) {
        // Lower case, as FindStoredPhoto expects. Filled only when the list has no match, since
        // only then are stored files looked at.
        known.insert(photo->FileName.toLower());
      }
      return;
    }
    found = true;
    reveal(index);
  });
  return found;
}

// If the search was closed, the record is not moved into the list and is freed with the parameter.
void PhotoSearch::loaded(std::unique_ptr<PhotoRecord> photo) {
  onUiThread([&] {
    // The record is made from the file alone: whether it was sold comes from the print rows.
    if (printedMarkers && printedMarkers({photo->FileName}).contains(photo->FileName)) {
      photo->Printered = true;
    }
    TPhotoList& photos = m_pages.photos();
    {
      // The lock guards the append against readers on other threads; reads on the UI thread do
      // without it.
      QMutexLocker lock(&PhotoLibraryLock());
      photos.append(std::move(photo));
    }
    reveal(photos.size() - 1);
    m_pages.NotifyStateWriter();
  });
}

// A blocking queued call to the caller's own thread would deadlock, hence the direct call there.
// The closed flag is tested on the UI thread, where stop also sets it, so it cannot change between
// test and work.
void PhotoSearch::onUiThread(const std::function<void()>& work) {
  QMetaObject::invokeMethod(
      this,
      [&] {
        if (!m_closed.load()) {
          work();
        }
      },
      QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

void PhotoSearch::reveal(int index) {
  PhotoRecord& photo = *m_pages.photos().at(index);
  photo.Selected = true;
  // Compared before the next line overwrites the current group.
  const bool groupChanged = photo.Tag != m_pages.state().CurrentGroup;
  m_pages.state().CurrentGroup = photo.Tag;
  showFound(index, groupChanged);
}

void PhotoSearch::showFound(int index, bool groupChanged) {
  PageState& state = m_pages.state();
  const int group = state.CurrentGroup;
  if (groupChanged && makeGroupCurrent) {
    makeGroupCurrent(group);
  }
  // The page that holds the photo.
  int position = 0;
  // Counts the photos of the same group that come before this one. With 9 before it and a layout
  // of 4 the page is 9 / 4 = 2, the third page, as pages count from 0.
  for (int i = 0; i < index; ++i) {
    if (m_pages.photos().at(i)->Tag == group) {
      ++position;
    }
  }
  state.CurrentPage = state.Layout > 0 ? position / state.Layout : 0;
  state.SelectAllState = false;
  m_pages.RefreshCommandStates(true, false, true);
  if (m_ui.sScrollBar != nullptr) {
    // The page is already shown, so the scroll bar is moved without signalling a change of value.
    const QSignalBlocker block(m_ui.sScrollBar);
    m_ui.sScrollBar->setValue(state.CurrentPage);
  }
}
