// pnlScrapData: reporting scrapped paper to the service and into the local record database.
#include "PanelContext.h"
#include "ServicePaperSizeKey.h"

#include "ConfigNames.h"
#include "FormValueEncoding.h"
#include "MessagePort.h"
#include "NameTables.h"
#include "OperationLog.h"
#include "PasswordRules.h"
#include "UserInfo.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// The position in this list is the size's tag, which also picks the count box and is stored as the
// paper number in the local record.
const QStringList kScrapSizes{QStringLiteral("4 x 6"), QStringLiteral("5 x 7"), QStringLiteral("6 x 8"),
                              QStringLiteral("6 x 9"), QStringLiteral("4 x 8"), QStringLiteral("A4")};
// The order the records are sent in, by tag.
constexpr int kSendOrder[] = {0, 2, 1, 4, 3, 5};

// Waits without blocking the UI thread: a nested event loop keeps handling events until the timer
// ends it, so replies and repaints still get through.
void pause(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

} // namespace

// Builds the form, a port for replies and the upload handler. A click sends one request per paper
// size with a count above zero, and the answers reach the result label later through the port.
QWidget* BuildScrapPanel(PanelContext& context) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlScrapData"));
  auto* grid = new QGridLayout(panel);
  QList<QSpinBox*> counts;
  for (int tag = 0; tag < kScrapSizes.size(); ++tag) {
    auto* spin = new QSpinBox(panel);
    spin->setObjectName(QStringLiteral("edtScrap%1").arg(tag));
    spin->setProperty("tag", tag);
    spin->setRange(0, 1000);
    counts.append(spin);
    grid->addWidget(new QLabel(kScrapSizes[tag], panel), tag / 3 * 1, (tag % 3) * 2);
    // Three sizes to a row, each a label and a box: tag 4 goes to row 1, with its label in column
    // 2 and its box in column 3.
    grid->addWidget(spin, tag / 3, (tag % 3) * 2 + 1);
  }
  auto* desc = new QLineEdit(panel);
  desc->setObjectName(QStringLiteral("edtScrapDesc"));
  auto* who = new QComboBox(panel);
  who->setObjectName(QStringLiteral("cbbScrapoperator"));
  context.binder.add(
      [who](const TClientConfig& c) {
        who->clear();
        who->addItems(SplitConfigNames(c.PrinterNamer));
        // The first operator is preselected; with no names, -1 leaves the box empty.
        who->setCurrentIndex(who->count() > 0 ? 0 : -1);
      },
      [](TClientConfig&) {});
  auto* upload = new QPushButton(QStringLiteral("上传数据"), panel);
  upload->setObjectName(QStringLiteral("btnUploadScrapData"));
  // Evaluated once, when the panel is built; the button does not follow a later login or logout.
  upload->setEnabled(AccountPasswordRules());
  auto* result = new QLabel(QStringLiteral("上传结果："), panel);
  result->setObjectName(QStringLiteral("lblDesc"));
  result->setWordWrap(true);
  grid->addWidget(new QLabel(QStringLiteral("描述"), panel), 2, 0);
  grid->addWidget(desc, 2, 1, 1, 5);
  grid->addWidget(new QLabel(QStringLiteral("打印员"), panel), 3, 0);
  grid->addWidget(who, 3, 1, 1, 2);
  grid->addWidget(upload, 4, 0, 1, 2);
  grid->addWidget(result, 5, 0, 1, 6);
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(6, 1);

  // Replies come back on the UI thread through the panel's own port.
  auto* port = new MessagePort(
      [result](WindowMessage message, qint64 wParam, const MessagePayload& payload) {
        if (message != WindowMessage::WM_HTTP_REPLY) {
          return;
        }
        // A value of 1 brings the server's answer as text; anything else is shown as a
        // communication failure.
        if (wParam == 1) {
          result->setText(QStringLiteral("上传结果：") + payload.text());
          AddLog(QStringLiteral("提交报废数据，服务器：") + payload.text(), kLogSucceeded, 1);
        } else {
          result->setText(QStringLiteral("上传结果：通讯异常！"));
          AddLog(QStringLiteral("提交报废数据失败，通讯异常"), kLogFailed, 0);
        }
      },
      panel);
  // The destroyed signal comes before a QObject deletes its children, so the port still exists
  // here and can be closed before the label its handler writes to is gone.
  QObject::connect(panel, &QObject::destroyed, port, [port] { port->close(); });

  const AdminPrompter prompter = context.prompter;
  const SettingsServices services = context.services;
  QObject::connect(upload, &QPushButton::clicked, panel, [=] {
    if (desc->text().isEmpty()) {
      prompter.message(QStringLiteral("提示"), QStringLiteral("报废描述信息不允许为空"));
      desc->setFocus();
      return;
    }
    // An empty request function selects the default requester.
    const ServiceRequester request = services.request ? services.request : DefaultServiceRequester();
    // Read once before the loop, so the records of one upload all carry the same value even though
    // events run between them.
    const QString mid = UserInfoSnapshot().mid;
    // Tags follow the send order: with counts for tags 0, 1 and 2, the records go out as 0, 2, 1.
    for (int tag : kSendOrder) {
      const int count = counts[tag]->value();
      if (count == 0) {
        continue;
      }
      const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      // The six values go into a single arg call, which replaces all place markers in one pass.
      // With chained calls, a "%2" inside an encoded value could be taken for a marker.
      const QString parameters = (kServicePaperSizeKey + QStringLiteral("=%1&count=%2&desc=%3&operator=%4&time=%5&mid=%6"))
                                     .arg(FormEncodeValue(kScrapSizes[tag]), QString::number(count),
                                          FormEncodeValue(desc->text()), FormEncodeValue(who->currentText()),
                                          FormEncodeValue(now), FormEncodeValue(mid));
      request(port, RequestKind::ScrapRecord, parameters);
      // Local storage is optional; without the function the record goes to the service only.
      if (services.storeScrap) {
        // A row that cannot be written is not reported: the service has the record.
        (void)services.storeScrap({mid, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")), tag,
                                   count, who->currentText(), desc->text()});
      }
      AddLog(QStringLiteral("报废统计写入本地数据库"), kLogSucceeded, 1);
      // Runs after each record sent, the last one included; sizes with a zero count skip it.
      pause(services.scrapPauseMs);
    }
  });
  return panel;
}
