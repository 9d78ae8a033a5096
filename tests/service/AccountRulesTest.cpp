/*
 * Pins down the registration checks, the request text built from a form, the region lists and the
 * account state kept after a login or registration. The registration tests pass a
 * RegistrationInput to rule functions and compare the text that comes back, and the region test
 * writes its own list files into a temporary folder. The account tests run on the ConfigStoreTest
 * fixture and share the user info and client configuration with the code under test. They blank
 * the user info in memory before calling LoadAccount, so the values read afterwards come from the
 * saved copy.
 */
#include "AccountLogin.h"
#include "ClientConfig.h"
#include "ConfigTestSupport.h"
#include "FormValueEncoding.h"
#include "PasswordDigest.h"
#include "RegionLists.h"
#include "RegistrationRules.h"
#include "UserInfo.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Blanks around the number are accepted but not inside it: "13 12345678" is eleven characters
// long, so a check of the length alone would let it pass.
TEST(RegistrationRules, MobileNumbers) {
  EXPECT_TRUE(IsValidMobile(QStringLiteral(" 13812345678 ")));
  EXPECT_TRUE(IsValidMobile(QStringLiteral("14000000000")));
  EXPECT_FALSE(IsValidMobile(QStringLiteral("16812345678"))) << "prefix 16";
  EXPECT_FALSE(IsValidMobile(QStringLiteral("1381234567"))) << "10 digits";
  EXPECT_FALSE(IsValidMobile(QStringLiteral("138123456789")));
  EXPECT_FALSE(IsValidMobile(QStringLiteral("1381234567a")));
  EXPECT_FALSE(IsValidMobile(QStringLiteral("13 12345678")));
}

// Both passwords match and both codes match, so a test can spoil a single field and know which
// check has to answer.
RegistrationInput completeInput() {
  RegistrationInput input;
  input.mobile = QStringLiteral("13812345678");
  input.password = input.confirm = QStringLiteral("pw");
  input.weixin = QStringLiteral("wx");
  input.qq = QStringLiteral("10001");
  input.province = QStringLiteral("浙江省");
  input.city = QStringLiteral("杭州市");
  input.district = QStringLiteral("西湖区");
  input.address = QStringLiteral("1 路");
  input.securityCode = input.sentCode = QStringLiteral("123456");
  return input;
}

// Each check in the order the operator meets them: with several fields wrong the first wins.
TEST(RegistrationRules, ChecksInOrder) {
  // One input is carried through all steps, and each step mends what the previous message
  // complained about. The second step leaves the password empty and sets only the confirmation,
  // which shows that the comparison runs before the check for an empty password. The QQ number is
  // asked for after a missing code but before a wrong one.
  RegistrationInput input;
  input.mobile = QStringLiteral("123");
  const std::pair<std::function<void(RegistrationInput&)>, QString> steps[] = {
      {[](RegistrationInput&) {}, QStringLiteral("请输入有效手机号码")},
      {[](RegistrationInput& in) { in.mobile = QStringLiteral("13812345678"); in.confirm = QStringLiteral("x"); },
       QStringLiteral("密码和确认密码不一致")},
      {[](RegistrationInput& in) { in.confirm.clear(); }, QStringLiteral("请输入密码")},
      {[](RegistrationInput& in) { in.password = in.confirm = QStringLiteral("pw"); }, QStringLiteral("微信号不允许为空")},
      {[](RegistrationInput& in) { in.weixin = QStringLiteral("wx"); }, QStringLiteral("请选择省份")},
      {[](RegistrationInput& in) { in.province = QStringLiteral("p"); }, QStringLiteral("请选择城市")},
      {[](RegistrationInput& in) { in.city = QStringLiteral("c"); }, QStringLiteral("请选择区县")},
      {[](RegistrationInput& in) { in.district = QStringLiteral("d"); }, QStringLiteral("地址不能为空")},
      {[](RegistrationInput& in) { in.address = QStringLiteral("a"); }, QStringLiteral("请输入您收到的验证码")},
      {[](RegistrationInput& in) { in.securityCode = QStringLiteral("000000"); }, QStringLiteral("QQ号码不允许为空")},
      {[](RegistrationInput& in) { in.qq = QStringLiteral("1"); }, QStringLiteral("验证码错误")},
      {[](RegistrationInput& in) { in.sentCode = QStringLiteral("000000"); }, QString()},
  };
  // An empty QString means the form has no problem, which is reached only at the last step, when
  // the sent code equals the typed "000000".
  for (const auto& [change, expected] : steps) {
    change(input);
    EXPECT_EQ(RegistrationProblem(input), expected);
  }
  RegistrationInput noCodeSent = completeInput();
  noCodeSent.sentCode.clear();
  EXPECT_EQ(RegistrationProblem(noCodeSent), QStringLiteral("验证码错误")) << "before a code was sent every input fails";
}

TEST(RegistrationRules, ParametersInFieldOrderWithEveryValueEncoded) {
  const QString parameters = RegistrationParameters(completeInput(), QStringLiteral("11111111111"));
  // A single arg call fills all six places in one pass, so percent signs inside an inserted value
  // are not taken for placeholders. In the address "1 路" the digit and the space stay as they are
  // and only 路 is encoded.
  EXPECT_EQ(parameters, QStringLiteral("pass=%1&name=test&agent=11111111111&province=%2&city=%3&district=%4&address=1 %5"
                                       "&user=1234&tel=13812345678&email=&qq=10001&wx=wx&desc=%6")
                            .arg(PasswordDigest(QStringLiteral("pw")), FormEncodeValue(QStringLiteral("浙江省")),
                                 FormEncodeValue(QStringLiteral("杭州市")), FormEncodeValue(QStringLiteral("西湖区")),
                                 FormEncodeValue(QStringLiteral("路")), FormEncodeValue(QStringLiteral("测试专用"))));
  const QString sms = SecurityCodeParameters(QStringLiteral("13812345678"), QStringLiteral("000123"),
                                             QStringLiteral("QMV-PTN-926-41859"), QStringLiteral("61b4M-x8"));
  // The pwd value is the digest of the serial number and the password joined without a separator,
  // not of the password alone.
  EXPECT_TRUE(sms.startsWith(QStringLiteral("sn=QMV-PTN-926-41859&pwd=") +
                             PasswordDigest(QStringLiteral("QMV-PTN-926-4185961b4M-x8")) +
                             QStringLiteral("&mobile=13812345678&content=")));
  // Only the message text is encoded; the bracketed signature and the empty parameters follow as
  // plain text. The code is handled as text, so 000123 keeps its leading zeros.
  EXPECT_TRUE(sms.endsWith(FormEncodeValue(QStringLiteral("Ortivo景点打印软件注册验证码：000123")) +
                           QStringLiteral("[Brenhal]&ext=&stime=&rrid=&msgfmt=")));
  EXPECT_EQ(NewSecurityCode().size(), 6);
}

TEST(RegionLists, CascadeByDivisionCode) {
  QTemporaryDir dir;
  const QString cities = dir.filePath(QStringLiteral("city.txt"));
  QFile file(cities);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The codes come both as numbers and as quoted text, and both forms must load. For province
  // 330000 the cities are the codes above it up to 339999: the province's own 330000 and 320100
  // from another province stay out.
  file.write(R"([{"name":"杭州市","code":330100},{"name":"宁波市","code":"330200"},{"name":"南京市","code":320100},
                {"name":"省本级","code":330000},{"name":"边界","code":339999}])");
  // Closing writes out the buffered text; LoadRegionFile opens the file by its path and could
  // otherwise find it empty or cut short.
  file.close();
  const QList<TProvinceData> all = LoadRegionFile(cities);
  ASSERT_EQ(all.size(), 5);
  QStringList names;
  for (const TProvinceData& city : CitiesOf(all, 330000)) {
    names.append(city.name);
  }
  EXPECT_EQ(names, (QStringList{QStringLiteral("杭州市"), QStringLiteral("宁波市"), QStringLiteral("边界")}));
  // City 330100 takes 330106 and 330199, while 330200 already belongs to the next city.
  EXPECT_EQ(DistrictsOf({{QStringLiteral("a"), 330106}, {QStringLiteral("b"), 330200}, {QStringLiteral("c"), 330199}}, 330100).size(), 2);
  EXPECT_TRUE(LoadRegionFile(dir.filePath(QStringLiteral("missing.txt"))).isEmpty());
  QFile broken(dir.filePath(QStringLiteral("district.txt")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // This is valid JSON with an object at the top instead of an array, and it gives an empty list
  // just as a missing file does.
  broken.write("{\"name\":\"not an array\"}");
  broken.close();
  EXPECT_TRUE(LoadRegionFile(broken.fileName()).isEmpty());
}

using AccountStateTest = ConfigStoreTest;

TEST_F(AccountStateTest, ALoginRaisesTheNumbersButNeverLowersThem) {
  EditUserInfo([](TUserInfo& info) {
    info.FileID = 500;
    info.FolderId = 3;
  });
  // The login brings 20 and 9 against the stored 500 and 3. The larger number wins in each pair,
  // so FileID stays 500 and FolderId rises to 9.
  ApplyLoginAccepted({QStringLiteral("100007"), PasswordDigest(QStringLiteral("pw")), 20, 9});
  const TUserInfo account = UserInfoSnapshot();
  EXPECT_EQ(account.FileID, 500);
  EXPECT_EQ(account.FolderId, 9);
  EXPECT_TRUE(account.LoggedIn);
  EXPECT_EQ(account.mid, QStringLiteral("100007"));
  EXPECT_EQ(ClientConfig().UserState, 0);
  EXPECT_EQ(ClientConfig().LUserState, 0);
  EXPECT_TRUE(ClientConfig().Registered);
  // Saved: a restart finds the account.
  EditUserInfo([](TUserInfo& info) { info = TUserInfo{}; });
  LoadAccount();
  EXPECT_EQ(UserInfoSnapshot().mid, QStringLiteral("100007"));
  // The password is held as the digest that was handed in, so saving and loading must not digest
  // it a second time.
  EXPECT_EQ(UserInfoSnapshot().Password, PasswordDigest(QStringLiteral("pw")));
}

TEST_F(AccountStateTest, ARegistrationKeepsTheDigestJustRegisteredAcrossARestart) {
  ApplyRegistration(QStringLiteral("100008"), PasswordDigest(QStringLiteral("secret")));
  EditUserInfo([](TUserInfo& info) { info = TUserInfo{}; });
  LoadAccount();
  EXPECT_EQ(UserInfoSnapshot().mid, QStringLiteral("100008"));
  EXPECT_EQ(UserInfoSnapshot().Password, PasswordDigest(QStringLiteral("secret")));
  // Loading restores the account and its digest but does not mark it as logged in.
  EXPECT_FALSE(UserInfoSnapshot().LoggedIn);
  EXPECT_TRUE(ClientConfig().Registered);
}

} // namespace
