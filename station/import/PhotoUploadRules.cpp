/*
 * Turns a photo into an upload record or an upload task and hands it to the callbacks in
 * m_handOvers. The photo's moment (import, removal, printing) is checked against FTPUploadMode,
 * then the station state picks the offline callbacks or the online queues. The record from
 * announce does not depend on that mode. A callback that is not set means the work is skipped
 * without a log line, and the configuration is read afresh on each call, so a changed setting
 * counts from the next photo on.
 */
#include "import/PhotoUploadRules.h"

#include "OperationLog.h"
#include "ClientConfig.h"
#include "import/ImportTexts.h"
#include "PhotoRecord.h"
#include "UploadRecordText.h"
#include "UploadTask.h"
#include "UserInfo.h"

namespace {

UploadTask taskFor(const PhotoRecord& photo) {
  const TClientConfig& config = ClientConfig();
  return BuildUploadTask(photo, config.UpLoadScale, config.Compress);
}

} // namespace

bool StationOffline() { return ClientConfig().UserState == 1; }

bool StationOnline() {
  if (ClientConfig().UserState != 0) {
    return false;
  }
  // The return value is read while the lock is held, since locals are destroyed only after it has
  // been evaluated.
  QReadLocker lock(&UserInfoLock());
  return UserInfo().LoggedIn;
}

PhotoUploadRules::PhotoUploadRules(const ImportHandOvers& handOvers, const ImportLogging& log)
    : m_handOvers(handOvers), m_log(log) {}

void PhotoUploadRules::log(const QString& action) const {
  if (m_log.add) {
    m_log.add(action, kLogSucceeded, true);
  }
}

void PhotoUploadRules::announce(const PhotoRecord& photo, bool encodeValues) {
  const UploadTask task = taskFor(photo);
  const TUserInfo account = UserInfoSnapshot();
  // All three account fields come from one snapshot, so the record is built from a single reading
  // of the login.
  const QString record = UploadRecordText(task, account.FileID, account.FolderId, account.mid, encodeValues);
  if (StationOffline()) {
    if (m_handOvers.addOfflineUploadRecord) {
      m_handOvers.addOfflineUploadRecord(record);
      log(ImportText::kOfflineRecord + task.FileName);
    }
  } else if (StationOnline() && m_handOvers.queueUploadRecord) {
    m_handOvers.queueUploadRecord(record, task.LocalPath);
  }
}

void PhotoUploadRules::queueAfterImport(PhotoRecord& photo, const QString& offlineLogText) {
  if (ClientConfig().FTPUploadMode != 0) {
    return;
  }
  if (StationOffline()) {
    if (m_handOvers.addOfflineUploadFile) {
      const UploadTask task = taskFor(photo);
      // Set only inside the branch that hands the task over; without a callback the photo stays
      // marked as not uploaded. The task was built just before, from the record as it stood.
      photo.UpLoaded = true;
      m_handOvers.addOfflineUploadFile(task);
      log(offlineLogText + task.FileName);
    }
  } else if (StationOnline() && m_handOvers.queueUpload) {
    UploadTask task = taskFor(photo);
    photo.UpLoaded = true;
    task.Process = 1;
    m_handOvers.queueUpload(task);
  }
}

void PhotoUploadRules::queueByRule(PhotoRecord& photo) {
  if (StationOffline()) {
    if (m_handOvers.addOfflineUploadFile) {
      const UploadTask task = taskFor(photo);
      m_handOvers.addOfflineUploadFile(task);
      log(ImportText::kOfflineFile + task.FileName);
    }
  } else if (StationOnline() && !photo.UpLoaded && m_handOvers.queueUpload) {
    UploadTask task = taskFor(photo);
    photo.UpLoaded = true;
    task.Process = 1;
    m_handOvers.queueUpload(task);
  }
}

void PhotoUploadRules::photoRemoved(PhotoRecord& photo) {
  if (ClientConfig().FTPUploadMode == 1) {
    queueByRule(photo);
  }
}

void PhotoUploadRules::photoPrinted(PhotoRecord& photo) {
  if (ClientConfig().FTPUploadMode == 2) {
    queueByRule(photo);
  }
}
