/*
 * Collects the registration form and drives two service requests, the SMS code and the
 * registration itself, through one reply port. The region lists are read once in the constructor;
 * choosing a province refills the cities, and choosing a city refills the districts. requestCode()
 * keeps the code it sends, and registerStation() passes it on with the form to be checked before
 * anything is posted. A successful reply stores the account, tells the main window through a hook
 * and then ends the dialog.
 */
#include "account/TfrmRegister.h"

#include "AccountLogin.h"
#include "ClientConfig.h"
#include "MessagePort.h"
#include "PasswordDigest.h"
#include "ProgramFolder.h"
#include "RegistrationRules.h"
#include "ServiceReply.h"
#include "ServiceSettings.h"
#include "account/AccountTexts.h"
#include "account/DialogReplyPort.h"
#include "shell/IPrompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>

namespace {

QLabel* caption(const QString& text, bool required, QWidget* parent) {
  // Required fields carry a red star after their caption.
  auto* label = new QLabel(required ? text + QStringLiteral("<span style=\"color:red\"> *</span>") : text, parent);
  // Set for each caption, so the star's span is rendered as markup. A caption text is therefore
  // read as HTML too.
  label->setTextFormat(Qt::RichText);
  return label;
}

// The chosen entry's text; empty while the list shows its first entry ("请选择…").
QString chosen(const QComboBox* box) { return box->currentIndex() > 0 ? box->currentText() : QString(); }

void fill(QComboBox* box, const QString& first, const QList<TProvinceData>& entries) {
  // Clearing and refilling move the current index; the blocker keeps those moves from running
  // provinceChosen() or cityChosen() in the middle of a refill.
  const QSignalBlocker block(box);
  box->clear();
  box->addItem(first);
  for (const TProvinceData& entry : entries) {
    // The region code travels as item data, which the two handlers read back to filter the next
    // list.
    box->addItem(entry.name, entry.code);
  }
  box->setCurrentIndex(0);
}

} // namespace

TfrmRegister::TfrmRegister(IPrompter& prompter, Hooks hooks, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_hooks(std::move(hooks)) {
  setObjectName(QStringLiteral("TfrmRegister"));
  setWindowTitle(AccountText::kRegisterCaption);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // An empty std::function would throw when called, so a missing requester is replaced here,
  // before any button can use it.
  if (!m_hooks.request) {
    m_hooks.request = DefaultServiceRequester();
  }
  if (m_hooks.regionFolder.isEmpty()) {
    m_hooks.regionFolder = ProgramFolder();
  }
  // Both kinds of request hand over this port, so their answers arrive in the same onReply().
  m_port = CreateDialogReplyPort(this, [this](qint64 wParam, const MessagePayload& payload) { onReply(wParam, payload); });

  m_edtMid = lineEdit("edtMid");
  // Not for typing: onReply() writes the number here once the service has returned it.
  m_edtMid->setEnabled(false);
  m_edtOperators = lineEdit("edtOperators");
  m_edtOperators->setEnabled(false);
  m_edtagent = lineEdit("edtagent");
  m_edtagent->setVisible(false);
  m_edtMobile = lineEdit("edtMobile");
  m_edtPassword = lineEdit("edtPassword", true);
  m_edtConfirm = lineEdit("edtConfirm", true);
  m_edtWeixin = lineEdit("edtWeixin");
  m_edtQQ = lineEdit("edtQQ");
  m_cbbprovince = regionBox("cbbprovince", AccountText::kChooseProvince);
  m_cbbcity = regionBox("cbbcity", AccountText::kChooseCity);
  m_cbbdistrict = regionBox("cbbdistrict", AccountText::kChooseDistrict);
  m_edtAddress = lineEdit("edtAddress");
  m_edtemail = lineEdit("edtemail");
  m_edtSecurityCode = lineEdit("edtSecurityCode");
  m_btnSecurityCode = new QPushButton(AccountText::kGetCode, this);
  m_btnSecurityCode->setObjectName(QStringLiteral("btnSecurityCode"));
  m_btnRegister = new QPushButton(QStringLiteral("注册"), this);
  m_btnRegister->setObjectName(QStringLiteral("btnRegister"));
  m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
  m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
  for (QPushButton* button : {m_btnSecurityCode, m_btnRegister, m_btnCancel}) {
    // Buttons in a QDialog are auto-default, so Enter in a text field could otherwise press one,
    // for instance the one that sends an SMS.
    button->setAutoDefault(false);
  }
  m_tmrSecurity = new QTimer(this);
  m_tmrSecurity->setObjectName(QStringLiteral("tmrSecurity"));
  m_tmrSecurity->setInterval(m_hooks.tickMs);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(10);
  int row = 0;
  // Adds one form row: caption in column 0, field from column 1. Without an extra widget the field
  // spans columns 1 and 2; the code row gives column 2 to its button.
  const auto add = [&](const QString& text, bool required, QWidget* field, QWidget* extra = nullptr) {
    grid->addWidget(caption(text, required, this), row, 0, Qt::AlignRight);
    grid->addWidget(field, row, 1, 1, extra != nullptr ? 1 : 2);
    if (extra != nullptr) {
      grid->addWidget(extra, row, 2);
    }
    ++row;
  };
  add(QStringLiteral("机器编号:"), false, m_edtMid);
  add(QStringLiteral("运营商编号:"), false, m_edtOperators);
  add(QStringLiteral("手机号:"), true, m_edtMobile);
  add(QStringLiteral("登录密码:"), true, m_edtPassword);
  add(QStringLiteral("确认密码:"), true, m_edtConfirm);
  add(QStringLiteral("微信："), true, m_edtWeixin);
  add(QStringLiteral("QQ:"), true, m_edtQQ);
  auto* regions = new QWidget(this);
  auto* regionRow = new QHBoxLayout(regions);
  regionRow->setContentsMargins(0, 0, 0, 0);
  for (QComboBox* box : {m_cbbprovince, m_cbbcity, m_cbbdistrict}) {
    box->setParent(regions);
    regionRow->addWidget(box, 1);
  }
  add(QStringLiteral("地区："), true, regions);
  add(QStringLiteral("地址："), true, m_edtAddress);
  add(QStringLiteral("邮箱："), false, m_edtemail);
  add(QStringLiteral("验证码："), true, m_edtSecurityCode, m_btnSecurityCode);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_btnRegister);
  buttons->addWidget(m_btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(28, 24, 28, 20);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addLayout(buttons);
  setFixedSize(545, 556);

  fillProvinces();
  connect(m_cbbprovince, &QComboBox::currentIndexChanged, this, &TfrmRegister::provinceChosen);
  connect(m_cbbcity, &QComboBox::currentIndexChanged, this, &TfrmRegister::cityChosen);
  connect(m_btnSecurityCode, &QPushButton::clicked, this, &TfrmRegister::requestCode);
  connect(m_tmrSecurity, &QTimer::timeout, this, &TfrmRegister::tick);
  connect(m_btnRegister, &QPushButton::clicked, this, &TfrmRegister::registerStation);
  connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* TfrmRegister::lineEdit(const char* name, bool masked) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  if (masked) {
    // Hides the characters on screen only; text() still returns what was typed, as
    // registerStation() needs.
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
  }
  return edit;
}

QComboBox* TfrmRegister::regionBox(const char* name, const QString& first) {
  auto* box = new QComboBox(this);
  box->setObjectName(QString::fromLatin1(name));
  box->addItem(first);
  return box;
}

void TfrmRegister::fillProvinces() {
  // Takes the folder with or without a final slash: both "data" and "data/" lead to
  // "data/province.txt".
  const QString folder = m_hooks.regionFolder.endsWith(QLatin1Char('/')) ? m_hooks.regionFolder
                                                                          : m_hooks.regionFolder + QLatin1Char('/');
  fill(m_cbbprovince, AccountText::kChooseProvince, LoadRegionFile(folder + QStringLiteral("province.txt")));
  // The full city and district lists stay in memory, so a choice only filters them and reads no
  // file again.
  m_cities = LoadRegionFile(folder + QStringLiteral("city.txt"));
  m_districts = LoadRegionFile(folder + QStringLiteral("district.txt"));
}

void TfrmRegister::provinceChosen(int index) {
  // Index 0 is the prompt entry and -1 means no entry at all; neither has a region code to look
  // up.
  if (index <= 0) {
    return;
  }
  fill(m_cbbcity, AccountText::kChooseCity, CitiesOf(m_cities, m_cbbprovince->itemData(index).toInt()));
}

void TfrmRegister::cityChosen(int index) {
  if (index <= 0) {
    return;
  }
  fill(m_cbbdistrict, AccountText::kChooseDistrict, DistrictsOf(m_districts, m_cbbcity->itemData(index).toInt()));
}

void TfrmRegister::requestCode() {
  // Checked first, so a bad number starts no countdown, makes no code and sends nothing.
  if (!IsValidMobile(m_edtMobile->text())) {
    m_prompter.information(AccountText::kHintCaption, AccountText::kInvalidMobile);
    return;
  }
  // Locks the button for the whole countdown, so a second click cannot send another SMS. Only
  // tick() unlocks it, whatever the service answers.
  m_btnSecurityCode->setEnabled(false);
  m_counter = kCountdown;
  m_tmrSecurity->start();
  // Must be set before the parameters are built from it. A later request overwrites it, so
  // registration is checked against the latest code only.
  m_sentCode = NewSecurityCode();
  const TServiceSettings& settings = ServiceSettings();
  m_hooks.request(m_port, RequestKind::SmsCode,
                  SecurityCodeParameters(m_edtMobile->text(), m_sentCode, settings.SmsSerial, settings.SmsPassword));
}

void TfrmRegister::tick() {
  // Shows the number before lowering it. With 60 and one-second ticks, the first tick shows 60
  // after a second. The sixtieth emits 1, lowers the counter to 0 and at once puts the normal
  // caption back, so the button is usable again after about 60 seconds.
  m_btnSecurityCode->setText(AccountText::kGetCodeCountdown.arg(m_counter));
  Q_EMIT countdownShown(m_counter);
  --m_counter;
  if (m_counter <= 0) {
    m_tmrSecurity->stop();
    m_counter = kCountdown;
    m_btnSecurityCode->setEnabled(true);
    m_btnSecurityCode->setText(AccountText::kGetCode);
  }
}

void TfrmRegister::registerStation() {
  RegistrationInput input;
  input.mobile = m_edtMobile->text();
  input.password = m_edtPassword->text();
  input.confirm = m_edtConfirm->text();
  input.weixin = m_edtWeixin->text();
  input.qq = m_edtQQ->text();
  // An unchosen region goes in as empty text, not as the wording of the prompt entry.
  input.province = chosen(m_cbbprovince);
  input.city = chosen(m_cbbcity);
  input.district = chosen(m_cbbdistrict);
  input.address = m_edtAddress->text();
  input.email = m_edtemail->text();
  input.securityCode = m_edtSecurityCode->text();
  // Still empty when no code has been requested yet.
  input.sentCode = m_sentCode;
  // An empty result means the form may be sent; otherwise it is the message for the operator, and
  // the form stays open for correction.
  const QString problem = RegistrationProblem(input);
  if (!problem.isEmpty()) {
    m_prompter.information(AccountText::kRegisterHint, problem);
    return;
  }
  // Taken now, because the reply comes later and the password field can be edited in between.
  // onReply() stores this digest with the new number.
  m_registeredDigest = PasswordDigest(input.password);
  m_hooks.request(m_port, RequestKind::Register, RegistrationParameters(input, ClientConfig().AgentID));
}

void TfrmRegister::onReply(qint64 wParam, const MessagePayload& payload) {
  // A reply that cannot be parsed is dropped without a message, and the dialog stays open.
  const auto reply = ParseServiceReply(payload.text());
  if (!reply) {
    return;
  }
  // The presence of "code" is tested separately, so a reply without it cannot pass as code 0,
  // whatever the conversion makes of a missing value.
  const bool registered = wParam == 1 && reply->contains(QStringLiteral("code")) &&
                          JsonInteger(reply->value(QStringLiteral("code"))) == 0;
  if (!registered) {
    m_prompter.information(AccountText::kRegisterFailed, JsonText(reply->value(QStringLiteral("result"))));
    return;
  }
  const QString mid = JsonText(reply->value(QStringLiteral("mid")));
  m_edtMid->setText(mid);
  // Runs before the hook, so the account has been applied by the time the main window is told of
  // it.
  ApplyRegistration(mid, m_registeredDigest);
  if (m_hooks.registered) {
    m_hooks.registered(mid);
  }
  // The station is registered by now whichever answer is given. The question only decides the
  // dialog result, so a caller must not read Rejected as "not registered".
  if (m_prompter.question(AccountText::kRegisterQuestionCaption, AccountText::kRegisterDone)) {
    accept();
  } else {
    reject();
  }
}
