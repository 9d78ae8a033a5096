#pragma once

#include <QDialog>
#include <QString>

// Support contacts shown by the help dialog; empty fields are left out.
struct HelpContacts {
  QString info;
  QString tel;
  QString qq;
  QString phone;
  QString address;
};

// The help dialog "帮助": the support text and contacts of the station's seller. Always on
// top, centred on its parent; shown modally and freed by its caller.
class TfrmHelp final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmHelp)

public:
  explicit TfrmHelp(const HelpContacts& contacts, QWidget* parent = nullptr);
};
