#pragma once

#include "recovery/RecoveryArea.h"

class TfrmMain;

// Puts the journal and the background workers into the main window: the journal is read and
// the state writer started with the other workers (create step 19); the print flow, the
// upload workers and the import journal what they are handed and the window's reports remove
// it; the first showing asks whether to continue (step 4) and then starts the log loader
// (step 5); tmrUploadLog starts the log uploader. At the end the recovery run, the log workers
// and the state writer are waited for and the journal closed (destroy steps 0, 1, 3 and 4).
RecoveryArea* InstallRecovery(TfrmMain& window, RecoveryOptions options = {});
