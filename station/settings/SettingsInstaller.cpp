/*
 * Installs a hook that builds the prompter, the services and the dialog afresh on each call and
 * blocks until the dialog closes. The hook holds references to the window and the print flow, so
 * both must outlive it.
 */
#include "settings/SettingsInstaller.h"

#include "printflow/PrintFlow.h"
#include "records/LocalRecordDatabase.h"
#include "shell/IPrompter.h"
#include "shell/TfrmMain.h"
#include "TfrmConfig.h"

void InstallSettings(TfrmMain& window, PrintFlow& flow) {
  window.hooks().settings.showSettings = [&window, &flow] {
    AdminPrompter prompter;
    IPrompter* shellPrompter = &window.prompter();
    prompter.message = [shellPrompter](const QString& caption, const QString& text) {
      // The dialog has one message callback, so the caption alone decides which kind of box
      // appears.
      if (caption == QStringLiteral("错误")) {
        shellPrompter->error(caption, text);
      } else {
        shellPrompter->information(caption, text);
      }
    };
    SettingsServices services;
    services.printers = flow.printers();
    services.storeScrap = [&window](const ScrapEntry& entry) {
      LocalRecordDatabase* database = window.database();
      // Without an open database the entry is reported as not stored.
      return database != nullptr &&
             database->insertScrap({entry.Mid, entry.Date, entry.Paper, entry.ScrapCount, entry.PrinterName, entry.Desc});
    };
    TfrmConfig dialog(prompter, services, &window);
    (void)dialog.exec();
  };
}
