#include "TextCodec.h"
#include "XmlDocument.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(XmlDocument, Gb2312DocumentsAreGbkWithReferencesForTheRest) {
  XmlElement root{QStringLiteral("Log"), {}, {}, {}};
  root.addChild(QStringLiteral("Item")).setAttribute(QStringLiteral("Action"), QStringLiteral("打印 😀 <&\"")); 
  const QByteArray bytes = Xml::serialize(root, XmlEncoding::Gb2312);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>"));
  EXPECT_TRUE(bytes.contains(TextCodec::toGbk(QStringLiteral("打印"))));
  EXPECT_TRUE(bytes.contains("&#128512;"));
  const auto back = Xml::parse(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->children.at(0).attribute(QStringLiteral("Action")), QStringLiteral("打印 😀 <&\""));
}

TEST(XmlDocument, ReadsDeclaredEncodings) {
  const QByteArray utf8 = QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><r a='数码'/>").toUtf8();
  const QByteArray latin = QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"caf\xE9\"/>");
  const QByteArray none = QByteArray("<r a=\"x\"><c/>text</r>");
  EXPECT_EQ(Xml::parse(utf8)->attribute(QStringLiteral("a")), QStringLiteral("数码"));
  EXPECT_EQ(Xml::parse(latin)->attribute(QStringLiteral("a")), QStringLiteral("café"));
  const auto plain = Xml::parse(none);
  EXPECT_EQ(plain->children.size(), 1);
  EXPECT_EQ(plain->text, QStringLiteral("text"));
}

TEST(XmlDocument, MalformedInputIsAnErrorNotACrash) {
  QString error;
  EXPECT_FALSE(Xml::parse("<r><unclosed></r>", &error).has_value());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(Xml::parse("", &error).has_value());
  EXPECT_FALSE(Xml::parse("<?xml version=\"1.0\" encoding=\"no-such-codec\"?><r/>", &error).has_value());

  // Nesting deep enough to exhaust the stack is refused, as is the prefix of such a document.
  const int levels = 200000;
  const QByteArray deep = QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
  EXPECT_FALSE(Xml::parse(deep, &error).has_value());
  EXPECT_TRUE(error.contains(QStringLiteral("deep"))) << qPrintable(error);
  bool complete = true;
  (void)Xml::parsePrefix(deep, &complete, &error);
  EXPECT_FALSE(complete);
  const QByteArray fine = QByteArray("<a>").repeated(100) + QByteArray("</a>").repeated(100);
  EXPECT_TRUE(Xml::parse(fine, &error).has_value()) << qPrintable(error);
}

TEST(XmlDocument, WritesFilesAtomicallyInUtf8) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("data.xml"));
  XmlElement root{QStringLiteral("data"), {{QStringLiteral("n"), QStringLiteral("照片")}}, {}, {}};
  ASSERT_TRUE(Xml::writeFile(path, root, XmlEncoding::Utf8));
  const auto back = Xml::readFile(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->attribute(QStringLiteral("n")), QStringLiteral("照片"));
  EXPECT_FALSE(Xml::writeFile(dir.filePath(QStringLiteral("missing/x.xml")), root, XmlEncoding::Utf8));
}

TEST(XmlDocument, PrefixOfABrokenDocumentKeepsTheElementsBeforeTheBreak) {
  const QByteArray whole = TextCodec::toGbk(QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"gb2312\"?><Log><Item a=\"一\"/><Item a=\"二\"/><Item a=\"三\"/></Log>"));
  bool complete = false;
  const auto all = Xml::parsePrefix(whole, &complete);
  ASSERT_TRUE(all.has_value());
  EXPECT_TRUE(complete);
  EXPECT_EQ(all->children.size(), 3);

  const auto cut = Xml::parsePrefix(whole.left(whole.indexOf(TextCodec::toGbk(QStringLiteral("三")))), &complete);
  ASSERT_TRUE(cut.has_value());
  EXPECT_FALSE(complete);
  ASSERT_EQ(cut->children.size(), 2);
  EXPECT_EQ(cut->children[1].attribute(QStringLiteral("a")), QStringLiteral("二"));
  EXPECT_FALSE(Xml::parse(whole.left(whole.size() - 3)).has_value());
  EXPECT_FALSE(Xml::parsePrefix("garbage", &complete).has_value());
}
