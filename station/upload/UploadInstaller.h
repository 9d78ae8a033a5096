#pragma once

#include "upload/UploadWorkers.h"

class TfrmMain;

// Puts the upload workers into the main window: they start with the window's workers
// (create step 19) and stop first among them (destroy step 3); the import queues upload
// records and FTP tasks with them, the print flow its print records, the pages ask the FTP
// queue's length; WM_FTP_TASK and WM_FTP_IDLE drive the upload progress panel and the idle
// reports save the operation log. UI thread.
UploadWorkers* InstallUpload(TfrmMain& window, UploadOptions options = {});
