/*
 * Builds the help dialog once, in its constructor, from a HelpContacts the caller passes in. The
 * texts are copied into labels, so later changes to the contacts do not reach an open dialog. The
 * OK button closes it through accept().
 */
#include "shell/TfrmHelp.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmHelp::TfrmHelp(const HelpContacts& contacts, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmHelp"));
  setWindowTitle(QStringLiteral("帮助"));
  setWindowFlag(Qt::WindowStaysOnTopHint);

  auto* info = new QLabel(contacts.info, this);
  info->setObjectName(QStringLiteral("lblHelpInfo"));
  info->setWordWrap(true);
  // An empty support text hides its label, whereas the contact lines below stay visible with their
  // bare captions.
  info->setVisible(!contacts.info.isEmpty());

  // Each caption gets its value appended only when one is configured, as the labels show.
  const struct {
    const char* name;
    QString caption;
    // Refers to the caller's string without copying it, which is enough because the table is used
    // up before the constructor returns.
    const QString& value;
  } lines[] = {
      {"lblHelpTel", QStringLiteral("咨询电话："), contacts.tel},
      {"lblHelpQQ", QStringLiteral("联系人QQ:"), contacts.qq},
      {"lblHelpPhone", QStringLiteral("联系人手机:"), contacts.phone},
      {"lblHelpAddress", QStringLiteral("地址:"), contacts.address},
  };
  auto* contactsLayout = new QVBoxLayout;
  contactsLayout->setSpacing(8);
  for (const auto& line : lines) {
    // With tel "123" the first label reads "咨询电话：123"; with tel empty it reads "咨询电话：".
    auto* label = new QLabel(line.value.isEmpty() ? line.caption : line.caption + line.value, this);
    label->setObjectName(QString::fromLatin1(line.name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    contactsLayout->addWidget(label);
  }

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(28, 22, 28, 16);
  layout->setSpacing(16);
  layout->addWidget(info);
  layout->addLayout(contactsLayout);
  layout->addLayout(buttons);
  setMinimumWidth(400);
}
