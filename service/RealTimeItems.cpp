/*
 * Converts photos, upload tasks, print jobs and text records to XML items and back. Each writer
 * has a reader that uses the same attribute names, so a name changed on one side must change on
 * the other. Readers do not fail: an attribute that is absent or malformed gets a fallback value.
 * Print jobs additionally have a text form with a fixed set of fields, used to recognise a job,
 * and attributes for its identity and submission that stay outside that text.
 */
#include "RealTimeItems.h"

#include "PrintTask.h"
#include "RecordFields.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Whole seconds only, so milliseconds are lost on the way through an item. An invalid time is
// written as empty text and read back as invalid.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kJobId = QStringLiteral("JobId");
const QString kSubmitted = QStringLiteral("Submitted");
const QString kSubmittedPrinter = QStringLiteral("SubmittedPrinter");

QString number(qint64 value) { return QString::number(value); }
QString flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// A JSON string literal, quotes included: a name holding a quote or a backslash must not
// break the array it is written into.
QString jsonString(const QString& text) {
  // The text is wrapped in a one-element array so that Qt does the escaping, then the brackets are
  // cut off: a"b becomes ["a\"b"] and leaves "a\"b".
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Written by hand to keep the key order and six decimals (2.5 gives 2.500000), because this text
// becomes part of printJobText; QJsonObject would sort the keys. The count is written for photos
// but not for print jobs.
QString extraCostJson(const TExtaCostArray& costs, bool withCount) {
  QStringList items;
  for (const ExtraCostItem& cost : costs) {
    QString item = QStringLiteral("{\"name\":") + jsonString(cost.name) + QStringLiteral(",\"price\":") +
                   QString::number(cost.price, 'f', 6);
    if (withCount) {
      item += QStringLiteral(",\"count\":") + number(cost.count);
    }
    items.append(item + u'}');
  }
  return u'[' + items.join(u',') + u']';
}

TExtaCostArray extraCostsFromJson(const QString& text, bool withCount) {
  TExtaCostArray costs;
  // Text that is not a JSON array yields an empty list.
  const QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
  for (const QJsonValue& value : array) {
    const QJsonObject object = value.toObject();
    ExtraCostItem cost;
    cost.name = object.value(QStringLiteral("name")).toString();
    cost.price = object.value(QStringLiteral("price")).toDouble();
    // A count that is missing, zero or negative becomes 1.
    cost.count = withCount ? qMax(1, object.value(QStringLiteral("count")).toInt(1)) : 1;
    costs.append(cost);
  }
  return costs;
}

// The fallback covers empty, non-numeric and out-of-range text alike; "3.0" is not an integer and
// falls back too.
int intOf(const XmlElement& item, const QString& name, int fallback) {
  bool ok = false;
  const int value = item.attribute(name).trimmed().toInt(&ok);
  return ok ? value : fallback;
}

qint64 int64Of(const XmlElement& item, const QString& name, qint64 fallback) {
  bool ok = false;
  const qint64 value = item.attribute(name).trimmed().toLongLong(&ok);
  return ok ? value : fallback;
}

double doubleOf(const XmlElement& item, const QString& name, double fallback) {
  bool ok = false;
  const double value = item.attribute(name).trimmed().toDouble(&ok);
  return ok ? value : fallback;
}

// Only a non-zero integer counts as set, so the word "true" reads as false.
bool flagOf(const XmlElement& item, const QString& name) { return intOf(item, name, 0) != 0; }

XmlElement newItem() { return XmlElement{QStringLiteral("Item"), {}, {}, {}}; }

// Keeps recordItem from creating attributes that would make the XML unreadable: "1abc" and names
// with a space are refused. A colon is refused as well.
bool isAttributeName(const QString& name) {
  if (name.isEmpty() || !(name.front().isLetter() || name.front() == u'_')) {
    return false;
  }
  for (const QChar c : name) {
    if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.')) {
      return false;
    }
  }
  return true;
}

} // namespace

namespace RealTimeItems {

XmlElement photoItem(const PhotoRecord& photo) {
  XmlElement item = newItem();
  item.attributes = {
      {QStringLiteral("SourceName"), photo.SourceName},
      {QStringLiteral("FileName"), photo.FileName},
      {QStringLiteral("FrameName"), photo.FrameName},
      {QStringLiteral("Folder"), photo.Folder},
      {QStringLiteral("ThumbName"), photo.ThumbName},
      {QStringLiteral("Scale"), QString::number(photo.Scale)},
      {QStringLiteral("ID"), number(photo.ID)},
      {QStringLiteral("Size"), number(photo.Size)},
      {QStringLiteral("Paper"), number(photo.Paper)},
      {QStringLiteral("Copies"), number(photo.Copies)},
      {QStringLiteral("Selected"), flag(photo.Selected)},
      {QStringLiteral("Printered"), flag(photo.Printered)},
      {QStringLiteral("FileCreateTime"), photo.FileCreateTime.toString(kDateTimeFormat)},
      {QStringLiteral("ColorIndex"), number(photo.ColorIndex)},
      {QStringLiteral("UpLoaded"), flag(photo.UpLoaded)},
      {QStringLiteral("Angle"), number(photo.Angle)},
      {QStringLiteral("Tag"), number(photo.Tag)},
      {QStringLiteral("Extracost"), extraCostJson(photo.Extracost, true)},
  };
  return item;
}

// Reverse of photoItem. Fallbacks are not all zero: a missing Scale gives 0.2, Copies 1 and
// ColorIndex -1.
PhotoRecord photoFromItem(const XmlElement& item) {
  PhotoRecord photo;
  photo.SourceName = item.attribute(QStringLiteral("SourceName"));
  photo.FileName = item.attribute(QStringLiteral("FileName"));
  photo.FrameName = item.attribute(QStringLiteral("FrameName"));
  photo.Folder = item.attribute(QStringLiteral("Folder"));
  photo.ThumbName = item.attribute(QStringLiteral("ThumbName"));
  photo.Scale = doubleOf(item, QStringLiteral("Scale"), 0.2);
  photo.ID = intOf(item, QStringLiteral("ID"), 0);
  photo.Size = int64Of(item, QStringLiteral("Size"), 0);
  const int paper = intOf(item, QStringLiteral("Paper"), 0);
  // Checked as an int before narrowing, since a quint8 would turn 257 into 1; here it becomes 0.
  photo.Paper = quint8(paper >= 0 && paper <= 7 ? paper : 0);
  photo.Copies = intOf(item, QStringLiteral("Copies"), 1);
  photo.Selected = flagOf(item, QStringLiteral("Selected"));
  photo.Printered = flagOf(item, QStringLiteral("Printered"));
  photo.FileCreateTime = QDateTime::fromString(item.attribute(QStringLiteral("FileCreateTime")), kDateTimeFormat);
  photo.ColorIndex = intOf(item, QStringLiteral("ColorIndex"), -1);
  photo.UpLoaded = flagOf(item, QStringLiteral("UpLoaded"));
  photo.Angle = intOf(item, QStringLiteral("Angle"), 0);
  photo.Tag = intOf(item, QStringLiteral("Tag"), 0);
  photo.Extracost = extraCostsFromJson(item.attribute(QStringLiteral("Extracost")), true);
  return photo;
}

// Stores a file below the program folder relative to it: with "C:/App/", "C:/App/day/a.jpg"
// becomes "day/a.jpg". The folder has to end in '/', or the rest would begin with one and no
// longer read as relative. Files elsewhere keep their full path. LocalPath and Process are not
// written; transferFromItem sets them again.
XmlElement transferItem(const UploadTask& task, const QString& programFolder) {
  QString local = task.LocalFile;
  if (!programFolder.isEmpty() && local.startsWith(programFolder)) {
    local = local.mid(programFolder.size());
  }
  XmlElement item = newItem();
  item.attributes = {
      {QStringLiteral("LocalFile"), local},
      {QStringLiteral("DestPath"), task.DestPath},
      {QStringLiteral("DestFile"), task.DestFile},
      {QStringLiteral("FileName"), task.FileName},
      {QStringLiteral("scale"), number(task.Scale)},
      {QStringLiteral("compress"), number(task.Compress)},
      {QStringLiteral("Frame"), task.Frame.isEmpty() ? QString() : QFileInfo(task.Frame).fileName()},
      {QStringLiteral("pflag"), number(task.Printed)},
      {QStringLiteral("ColorIndex"), number(task.ColorIndex)},
  };
  return item;
}

// Reverse of transferItem. The frame was stored as a bare file name, so it is found again only
// through frameFolder.
UploadTask transferFromItem(const XmlElement& item, const QString& programFolder, const QString& frameFolder) {
  UploadTask task;
  QString local = item.attribute(QStringLiteral("LocalFile"));
  local.replace(u'\\', u'/');
  // Backslashes are already replaced here, so both separator styles are joined to the program
  // folder the same way. An empty path stays empty instead of turning into the folder itself.
  if (!local.isEmpty() && !QDir::isAbsolutePath(local)) {
    QString folder = programFolder;
    if (!folder.isEmpty() && !folder.endsWith(u'/')) {
      folder += u'/';
    }
    local = folder + local;
  }
  task.LocalFile = local;
  const QFileInfo localInfo(local);
  // Derived from the file's path and ends in '/': "D:/day/a.jpg" gives "D:/day/".
  task.LocalPath = local.isEmpty() ? QString() : localInfo.path() + u'/';
  task.DestPath = item.attribute(QStringLiteral("DestPath"));
  task.DestFile = item.attribute(QStringLiteral("DestFile"));
  task.FileName = item.attribute(QStringLiteral("FileName"));
  task.Scale = intOf(item, QStringLiteral("scale"), 100);
  // Any non-zero integer becomes 1, so the narrowing cannot turn 256 into 0.
  task.Compress = quint8(intOf(item, QStringLiteral("compress"), 0) != 0 ? 1 : 0);
  task.Frame = item.attribute(QStringLiteral("Frame"));
  // A frame that already contains a separator is taken as a path and left alone.
  if (!task.Frame.isEmpty() && !frameFolder.isEmpty() && !task.Frame.contains(u'/') && !task.Frame.contains(u'\\')) {
    task.Frame = QDir(frameFolder).filePath(task.Frame);
  }
  task.Printed = quint8(intOf(item, QStringLiteral("pflag"), 0) != 0 ? 1 : 0);
  task.ColorIndex = intOf(item, QStringLiteral("ColorIndex"), -1);
  // Not stored in the item; each restored task gets this same value.
  task.Process = 1;
  return task;
}

// The first eight attributes are the ones printJobText puts into its text. Extra costs go in
// without their count, so printJobFromItem restores each count as 1.
XmlElement printJobItem(const PrintTask& job) {
  XmlElement item = newItem();
  item.attributes = {
      {QStringLiteral("Filename"), job.PhotoPath},
      {QStringLiteral("FrameName"), job.FramePath},
      {QStringLiteral("Paper"), number(job.PaperIndex)},
      {QStringLiteral("PrinterName"), job.PrinterName},
      {QStringLiteral("ColorIndex"), number(job.ColorTemplateIndex)},
      {QStringLiteral("PrintState"), number(job.state())},
      {QStringLiteral("Extracost"), extraCostJson(job.ExtraCosts, false)},
      {QStringLiteral("Copies"), number(job.Copies)},
      // Beyond the fields the removal compares, so readers of the older form still match.
      {kJobId, job.JobId},
  };
  // A job that was not submitted carries neither attribute, which isSubmitted reads as false.
  if (!job.SubmittedTo.isEmpty()) {
    item.attributes.append({kSubmitted, QStringLiteral("1")});
    item.attributes.append({kSubmittedPrinter, job.SubmittedTo});
  }
  return item;
}

bool isSubmitted(const XmlElement& item) { return flagOf(item, kSubmitted); }

QString submittedPrinter(const XmlElement& item) { return item.attribute(kSubmittedPrinter); }

// Brings an existing item to the form printJobItem gives a submitted job. The id is written too,
// so an item that had none gets its identity here.
void markSubmitted(XmlElement& item, const QString& jobId, const QString& printer) {
  item.setAttribute(kJobId, jobId);
  item.setAttribute(kSubmitted, QStringLiteral("1"));
  item.setAttribute(kSubmittedPrinter, printer);
}

QString printJobId(const XmlElement& item) { return item.attribute(kJobId); }

// Rebuilds a job from its item and hands ownership to the caller. An unknown state falls back to
// waiting and a paper index outside 0 to 7 to 0.
std::unique_ptr<PrintTask> printJobFromItem(const XmlElement& item) {
  auto job = std::make_unique<PrintTask>();
  job->PhotoPath = item.attribute(QStringLiteral("Filename"));
  job->FramePath = item.attribute(QStringLiteral("FrameName"));
  const int paper = intOf(item, QStringLiteral("Paper"), 0);
  job->PaperIndex = quint8(paper >= 0 && paper <= 7 ? paper : 0);
  job->PrinterName = item.attribute(QStringLiteral("PrinterName"));
  job->ColorTemplateIndex = intOf(item, QStringLiteral("ColorIndex"), -1);
  const int state = intOf(item, QStringLiteral("PrintState"), PrintTaskWaiting);
  job->State = quint8(state >= PrintTaskWaiting && state <= PrintTaskCancelled ? state : PrintTaskWaiting);
  job->Copies = intOf(item, QStringLiteral("Copies"), 1);
  job->ExtraCosts = extraCostsFromJson(item.attribute(QStringLiteral("Extracost")), false);
  // A job journaled before jobs had identities gets a new one (the task's own).
  if (const QString id = item.attribute(kJobId).trimmed(); !id.isEmpty()) {
    job->JobId = id;
  }
  if (isSubmitted(item)) {
    job->SubmittedTo = submittedPrinter(item);
    // An item marked as submitted but without a printer name takes the job's own printer, so that
    // SubmittedTo still shows the submission.
    if (job->SubmittedTo.isEmpty()) {
      job->SubmittedTo = job->PrinterName;
    }
  }
  return job;
}

// Goes through the item, so a job and its stored item are put into text by the same code and can
// be compared.
QString printJobText(const PrintTask& job) { return printJobText(printJobItem(job)); }

// Names and order are fixed here, whatever the order of the attributes. JobId and the submission
// attributes are left out, so markSubmitted does not change the text. PrintState is included and
// does change it.
QString printJobText(const XmlElement& item) {
  static const QStringList names = {
      QStringLiteral("Filename"),   QStringLiteral("FrameName"),  QStringLiteral("Paper"),
      QStringLiteral("PrinterName"), QStringLiteral("ColorIndex"), QStringLiteral("PrintState"),
      QStringLiteral("Extracost"),  QStringLiteral("Copies")};
  QStringList fields;
  for (const QString& name : names) {
    fields.append(name + u'=' + item.attribute(name));
  }
  return fields.join(u'&');
}

// Drops the one field that changes as a job progresses, so texts of the same job taken in
// different states can be matched.
QString printJobIdentity(const QString& jobText) { return WithoutField(jobText, QStringLiteral("PrintState")); }

// Turns each named field into an attribute in record order. XML allows a name only once per
// element, so the first wins: a=1 followed by a=2 keeps 1. Fields whose name cannot be an
// attribute are dropped.
XmlElement recordItem(const QString& record) {
  XmlElement item = newItem();
  for (const QString& field : RecordFieldList(record)) {
    const QString name = field.section(u'=', 0, 0);
    if (isAttributeName(name) && !item.hasAttribute(name)) {
      item.attributes.append({name, FieldValue(field)});
    }
  }
  return item;
}

// Joins the attributes in their stored order. Fields that recordItem dropped do not come back, so
// the text can be shorter than the original record.
QString recordText(const XmlElement& item) {
  QStringList fields;
  for (const auto& [name, value] : item.attributes) {
    fields.append(name + u'=' + value);
  }
  return fields.join(u'&');
}

} // namespace RealTimeItems
