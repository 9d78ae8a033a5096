// pnlPosAdInfo: the station's name, phone and address on receipts, and the advertisement
// the update server sends (shown only).
#include "PanelContext.h"

#include <QFormLayout>
#include <QPlainTextEdit>
#include <QReadLocker>

QWidget* BuildPosAdInfoPanel(PanelContext& context) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlPosAdInfo"));
  ConfigBinder& b = context.binder;
  auto* ad = new QPlainTextEdit(panel);
  ad->setObjectName(QStringLiteral("edtAd"));
  ad->setReadOnly(true);
  {
    // The update-check worker writes the advertisement.
    QReadLocker locker(&ClientConfigLock());
    ad->setPlainText(ClientConfig().AdText);
  }
  auto* form = new QFormLayout(panel);
  form->addRow(QStringLiteral("设备名称："), b.edit(panel, "edtMachine", [](auto& c) -> auto& { return c.MachineName; }));
  form->addRow(QStringLiteral("联系电话："), b.edit(panel, "edtPhone", [](auto& c) -> auto& { return c.Tel; }));
  form->addRow(QStringLiteral("地址："), b.edit(panel, "edtAddress", [](auto& c) -> auto& { return c.Address; }));
  form->addRow(QStringLiteral("广告语"), ad);
  return panel;
}
