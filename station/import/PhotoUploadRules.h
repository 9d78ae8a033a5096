#pragma once

#include "import/ImportHandOvers.h"
#include "import/ImportWindow.h"

struct PhotoRecord;

// When a photo is announced to the service and queued for upload. The upload record goes
// out at import for every photo; the file itself after import (FTPUploadMode 0), when the
// photo is deleted (1) or when it is printed (2). Offline (UserState 1) both go to the
// offline store; online and logged in to the record queue and the FTP transfer queue; in
// neither state nowhere. UI thread; owned by the import controller, used by the pages
// (deletion) and the print flow (printing) as well.
class PhotoUploadRules final {
public:
  PhotoUploadRules(const ImportHandOvers& handOvers, const ImportLogging& log);

  // The upload record of a new photo; values form-encoded for photos of the import worker.
  void announce(const PhotoRecord& photo, bool encodeValues);
  // FTPUploadMode 0, right after import. offlineLogText is logged with the file name when
  // the task goes to the offline store.
  void queueAfterImport(PhotoRecord& photo, const QString& offlineLogText);
  // The photo left the list through the operator (FTPUploadMode 1).
  void photoRemoved(PhotoRecord& photo);
  // The photo was printed (FTPUploadMode 2).
  void photoPrinted(PhotoRecord& photo);

private:
  void queueByRule(PhotoRecord& photo);
  void log(const QString& action) const;

  const ImportHandOvers& m_handOvers;
  const ImportLogging& m_log;
};

// Online: UserState 0 and logged in. Offline: UserState 1.
[[nodiscard]] bool StationOnline();
[[nodiscard]] bool StationOffline();
