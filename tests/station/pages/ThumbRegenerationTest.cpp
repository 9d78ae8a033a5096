/*
 * Exercises the background remaking of thumbnails on two levels. TUpdateThumb is run directly with
 * a list of jobs and a recording sink, which shows the order of reports, failures and early
 * ending. The later tests go through the pages, where results reach the photo records and both a
 * grid rebuild and a shutdown must cope with work still running.
 */
#include "PagesFixture.h"

#include "pages/TUpdateThumb.h"

#include <QThread>

#include <mutex>

namespace {

class RecordingRegenSink final : public ThumbRegenSink {
public:
  std::function<void(int reported)> onPhoto;
  void photoDone(const ThumbRegenJob& job, const ThumbRegenResult& result) override {
    std::lock_guard lock(m_mutex);
    indices.append(job.listIndex);
    // -1 stands for a result without a scale, so the list keeps one entry for each report and its
    // indices match those of the sink's other list.
    scales.append(result.scale.value_or(-1));
    const int reported = static_cast<int>(indices.size());
    if (onPhoto) {
      onPhoto(reported);
    }
  }
  void finished() override {
    std::lock_guard lock(m_mutex);
    ++finishedCount;
  }
  QList<int> indices;
  QList<double> scales;
  int finishedCount = 0;

private:
  // Recursive because onPhoto is called with the lock held; a callback that leads back into the
  // sink on the same thread would block on a plain mutex.
  std::recursive_mutex m_mutex;
};

class Regeneration : public PagesFixture {
protected:
  QList<ThumbRegenJob> jobsFor(int count) {
    QList<ThumbRegenJob> jobs;
    for (int i = 0; i < count; ++i) {
      // Landscape and portrait alternate so that both limits of the box are met: for 100 x 100, a
      // 640 x 480 photo is bound by its width (100 / 640) and a 300 x 600 one by its height (100 /
      // 600, the same as 50 / 300).
      PhotoRecord* photo = addPhoto(0, i % 2 == 0 ? QSize(640, 480) : QSize(300, 600));
      jobs.append({photo, photo->FileName, photo->ThumbName, i});
    }
    return jobs;
  }
};

TEST_F(Regeneration, ThePoolReportsEveryPhotoInListOrder) {
  QList<ThumbRegenJob> jobs = jobsFor(12);
  QFile broken(jobs[5].fileName);
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
  broken.write("not a picture");
  broken.close();
  RecordingRegenSink sink;
  TUpdateThumb worker(jobs, {QSize(100, 100), 0, 3}, sink);
  worker.run();
  EXPECT_EQ(sink.indices, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(sink.finishedCount, 1);
  EXPECT_DOUBLE_EQ(sink.scales[0], 100.0 / 640);
  EXPECT_DOUBLE_EQ(sink.scales[1], 50.0 / 300);
  EXPECT_EQ(sink.scales[5], -1) << "a photo that cannot be read keeps its thumbnail and Scale";
  EXPECT_EQ(QImage(jobs[1].thumbName).size(), QSize(50, 100));
}

TEST_F(Regeneration, AnEndRequestStopsBeforeTheNextPhoto) {
  const QList<ThumbRegenJob> jobs = jobsFor(10);
  RecordingRegenSink sink;
  TUpdateThumb worker(jobs, {QSize(80, 80), 300, 2}, sink);
  // Set after the worker exists, because the callback captures it, and before the thread starts.
  sink.onPhoto = [&](int reported) {
    if (reported == 3) {
      worker.requestEnd(); // from the sink: no pause, no further photo
    }
  };
  // A thread of its own lets the test give up after ten seconds if the end request is ignored. The
  // caller owns what QThread::create returns, hence the delete.
  QThread* thread = QThread::create([&] { worker.run(); });
  thread->start();
  ASSERT_TRUE(thread->wait(10000));
  delete thread;
  EXPECT_EQ(sink.indices, (QList<int>{0, 1, 2}));
  EXPECT_EQ(sink.finishedCount, 1);
}

TEST_F(Regeneration, SelectedPhotosGetNewThumbnailsAndTheGridWaitsForTheWork) {
  addPhotos(6);
  showPhotos();
  clickPicture(1);
  clickPicture(4);
  // Thumbnails of another size, as left by an earlier layout.
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(CreateThumbnail(photos.at(i)->FileName, photos.at(i)->ThumbName, QSize(60, 60)));
    // A value that regeneration would not produce here, so an untouched record can be told from a
    // renewed one.
    photos.at(i)->Scale = 0.125;
  }
  pages->regeneration().pauseMs = 40;
  pages->regenerateSelectedThumbnails();
  EXPECT_TRUE(pages->regeneration().busy());
  pages->rebuildGrid(); // waits, letting the work's window steps through
  EXPECT_FALSE(pages->regeneration().busy());
  EXPECT_TRUE(ui.pbOfflineData->isHidden());
  EXPECT_DOUBLE_EQ(photos.at(1)->Scale, 244.0 / 480);
  EXPECT_DOUBLE_EQ(photos.at(4)->Scale, 244.0 / 480);
  EXPECT_DOUBLE_EQ(photos.at(0)->Scale, 0.125) << "unselected photos are left alone";
  EXPECT_EQ(QImage(photos.at(4)->ThumbName).width(), 244);
}

TEST_F(Regeneration, StoppingMidwayLeavesNothingRunning) {
  addPhotos(8);
  showPhotos();
  for (int i = 0; i < 8; ++i) {
    photos.at(i)->Scale = 0.1;
  }
  pages->regeneration().pauseMs = 200;
  pages->regeneration().start(false);
  // The seeded 0.1 passes 0.4 only once the first photo has its new scale, so the work is known to
  // be under way but, with the 200 ms pause, not through the list.
  ASSERT_TRUE(waitFor([&] { return photos.at(0)->Scale > 0.4; }));
  photos.removeAt(3); // the list changes under the work; the record is found again or skipped
  pages->shutdown();
  EXPECT_FALSE(pages->regeneration().busy());
  // After the removal, index 6 is the record that began as number 7, the last in the list.
  EXPECT_DOUBLE_EQ(photos.at(6)->Scale, 0.1) << "nothing is applied after the stop";
}

} // namespace
