#pragma once

#include "../core/ConfigTestSupport.h"

#include "AdminPrompter.h"
#include "OperationLog.h"
#include "ProgramFolder.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <deque>
#include <functional>

// Answers the administration windows' questions from a script and records every message.
// A child dialog is handed to the next scripted step, which drives its real widgets and
// returns its result; with no step left a dialog is cancelled.
struct ScriptedAdmin {
  QStringList messages;  // "caption:text"
  std::deque<std::function<int(QDialog&)>> dialogs;
  QStringList answers;  // input boxes answer these in turn, then cancel
  QString chosenPath;

  AdminPrompter prompter() {
    AdminPrompter p;
    p.message = [this](const QString& caption, const QString& text) { messages.append(caption + u':' + text); };
    p.askText = [this](const QString&, const QString&) -> std::optional<QString> {
      if (answers.isEmpty()) {
        return std::nullopt;
      }
      return std::optional<QString>(answers.takeFirst());
    };
    p.chooseFolder = [this](const QString&) { return chosenPath; };
    p.chooseFile = [this](const QString&) { return chosenPath; };
    p.chooseColor = [](const QColor&) -> std::optional<QColor> { return std::nullopt; };
    p.exec = [this](QDialog& dialog) {
      if (dialogs.empty()) {
        return int(QDialog::Rejected);
      }
      auto step = std::move(dialogs.front());
      dialogs.pop_front();
      dialog.show();
      return step(dialog);
    };
    return p;
  }
};

// Fills the named line edits of a dialog, clicks its button and returns the dialog's result
// (Rejected while it is still open).
inline int typeAndClick(QDialog& dialog, const QList<std::pair<const char*, QString>>& edits, const char* button) {
  for (const auto& [name, text] : edits) {
    auto* edit = dialog.findChild<QLineEdit*>(QLatin1String(name));
    if (!edit) {
      ADD_FAILURE() << "no edit " << name;
      return QDialog::Rejected;
    }
    edit->setText(text);
  }
  auto* push = dialog.findChild<QPushButton*>(QLatin1String(button));
  if (!push) {
    ADD_FAILURE() << "no button " << button;
    return QDialog::Rejected;
  }
  push->click();
  return dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
}

// A fresh program folder holding config.dat, the user store and the catalogues, loaded as a
// fresh station loads them; logging on and the log empty.
class AdminTest : public ConfigStoreTest {
protected:
  void SetUp() override {
    ConfigStoreTest::SetUp();
    SetProgramFolder(m_dir.path() + u'/');
    LoadConfig();
    SetLogEnabledQuery([] { return true; });
    ClearLogList();
  }
  void TearDown() override {
    SetLogEnabledQuery(nullptr);
    ClearLogList();
    // A log save asked for by the code under test writes into this home, not the next one.
    FlushLogSaves();
    ConfigStoreTest::TearDown();
  }

  [[nodiscard]] static QStringList logActions() {
    QStringList actions;
    for (const TLogInfo& entry : LogEntries().snapshot()) {
      actions.append(entry.Action);
    }
    return actions;
  }

  // Writes a widget's picture for a person to look at.
  static void screenshot(QWidget& widget, const QString& name) {
    const QString folder = QStringLiteral(ORTIVO_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    widget.grab().save(folder + u'/' + name + QStringLiteral(".png"));
  }

  ScriptedAdmin script;
};
