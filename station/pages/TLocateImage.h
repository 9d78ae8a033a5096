#pragma once

#include <QSet>
#include <QSize>
#include <QString>

#include <memory>

struct PhotoRecord;

// Where the photo search does its window work. The UI implementation runs each call on
// the UI thread before it returns; tests answer directly.
class LocateSink {
public:
  virtual ~LocateSink() = default;
  // Looks for the photo in the photo list; when found, selects and shows it and returns
  // true. Otherwise fills known with the lower-cased paths of the listed photos.
  virtual bool findInList(const QString& text, int mode, QSet<QString>& known) = 0;
  // A photo loaded from the store: the sink appends, selects and shows it.
  virtual void loaded(std::unique_ptr<PhotoRecord> photo) = 0;

protected:
  LocateSink() = default;
  LocateSink(const LocateSink&) = default;
  LocateSink& operator=(const LocateSink&) = default;
};

// The photo search: first in the photo list (on the UI thread, through the sink), then in
// the photo store on disk, where the first matching photo becomes a new record (with a
// thumbnail made when its file is missing). A search that finds nothing changes nothing.
// run() is the whole job, on a thread of the owner's choosing.
class TLocateImage final {
public:
  struct Options {
    QString photoFolder; // ProgramFolder() + "Photo"
    QSize cellSize;      // for a thumbnail that has to be made; empty: scale 0.2
    int paper = 0;       // PrintPage
  };

  TLocateImage(QString text, int mode, Options options, LocateSink& sink);

  // True when a photo was found or loaded.
  bool run();

private:
  QString m_text;
  int m_mode = 0;
  Options m_options;
  LocateSink& m_sink;
};
