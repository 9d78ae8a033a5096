#include "printflow/PrintRecordText.h"

#include "FormValueEncoding.h"
#include "PrintTask.h"
#include "ReceiptFormats.h"
#include "ServicePaperSizeKey.h"

#include <QJsonArray>
#include <QJsonDocument>

QString PrintRecordText(const PrintRecordFields& fields) {
  const QList<std::pair<QLatin1StringView, QString>> values{
      {QLatin1StringView("mid"), fields.mid},
      {QLatin1StringView("count"), QString::number(fields.copies)},
      {QLatin1StringView("paperleft"), QString::number(fields.paperLeft)},
      {kServicePaperSizeKey, fields.paperName},
      {QLatin1StringView("fee"), ShortestDecimal(fields.fee)},
      {QLatin1StringView("pmodal"), fields.printerText},
      {QLatin1StringView("fileno"), fields.fileNo},
      {QLatin1StringView("printtime"), fields.printTime},
      {QLatin1StringView("picmaker"), fields.photographer},
      {QLatin1StringView("operator"), fields.operatorName},
      {QLatin1StringView("extfee"), ShortestDecimal(fields.extraFee)},
      {QLatin1StringView("extitem"), fields.extraText},
      {QLatin1StringView("type"), QString::number(fields.type)},
  };
  QStringList pairs;
  for (const auto& [name, value] : values) {
    // '&' and '=' in a value (a photographer "A&B") would add or split fields of the
    // record; written as escapes they reach the service as the text typed. The encoder's own
    // escapes hold no '&' or '=', so only the value's characters are changed here.
    QString encoded = FormEncodeValue(value);
    encoded.replace(u'&', QLatin1String("%26")).replace(u'=', QLatin1String("%3D"));
    pairs.append(name + u'=' + encoded);
  }
  return pairs.join(u'&');
}

namespace {

// A JSON string literal, quotes and escapes included.
QString jsonString(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QString PrintedJobJournalText(const PrintTask& task) {
  QStringList extras;
  for (auto item = task.ExtraCosts.crbegin(); item != task.ExtraCosts.crend(); ++item) {
    extras.append(QStringLiteral("{\"name\":") + jsonString(item->name) + QStringLiteral(",\"price\":") +
                  QString::number(item->price, 'f', 2) + u'}');
  }
  // Built by concatenation: a path may hold '%' and must not be read as a placeholder.
  return QStringLiteral("Filename=") + task.PhotoPath + QStringLiteral("&FrameName=") + task.FramePath +
         QStringLiteral("&Paper=") + QString::number(task.PaperIndex) + QStringLiteral("&PrinterName=") +
         task.PrinterName + QStringLiteral("&ColorIndex=") + QString::number(task.ColorTemplateIndex) +
         QStringLiteral("&PrintState=") + QString::number(task.Kind) + QStringLiteral("&Extracost=[") +
         extras.join(u',') + QStringLiteral("]&Copies=") + QString::number(task.Copies);
}
