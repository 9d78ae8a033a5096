#pragma once

class TfrmMain;
class UpdateCheck;

// Puts the update check into the main window: every accepted login starts one with the
// station's FTP settings; a download under way marks the update ready (the end of the window
// then starts the updater) and a failed one takes the mark back; the end sequence stops a
// running check with the other workers (step 3), before the updater is started. UI thread.
UpdateCheck* InstallUpdateCheck(TfrmMain& window);
