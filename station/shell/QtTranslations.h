#pragma once

class QCoreApplication;
class QTranslator;

// Qt's own texts (the buttons of message boxes and file dialogs, the print dialog, the
// context menus of edit boxes) in Chinese, like the station's. Loads Qt's base translation
// for zh_CN from Qt's translations folder (Debian: qt6-translations-l10n) into the
// application, whatever the system's locale. Returns the installed translator, owned by the
// application; nullptr when the file is missing, and Qt then shows its English texts.
// UI thread, once, before the first window.
QTranslator* InstallQtTranslations(QCoreApplication& app);
