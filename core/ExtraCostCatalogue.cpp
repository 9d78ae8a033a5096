/*
 * Moves the extra-cost array between memory and its JSON file. Loading decodes the bytes as GBK,
 * parses them and fills the array element by element; saving builds compact ASCII JSON and hands
 * it to an atomic write. The overloads without arguments apply this to the station's own array and
 * file.
 */
#include "ExtraCostCatalogue.h"

#include "AtomicFile.h"
#include "ClientConfig.h"
#include "ProgramFolder.h"
#include "TextCodec.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <utility>

namespace {

constexpr int kMaxNameBytes = 255;

const QString kName = QStringLiteral("name");
const QString kPrice = QStringLiteral("price");
const QString kCount = QStringLiteral("count");

QString catalogueFile() { return ProgramFolder() + QStringLiteral("ExtraCost.dat"); }

std::optional<QString> readName(const QJsonObject& object) {
  const QJsonValue value = object.value(kName);
  if (!value.isString()) {
    return std::nullopt;
  }
  return CutExtraCostName(value.toString());
}

std::optional<double> readPrice(const QJsonObject& object) {
  const QJsonValue value = object.value(kPrice);
  if (value.isDouble()) {
    return value.toDouble();
  }
  // A price written as text, such as "2.5", is accepted as well as a JSON number.
  if (value.isString()) {
    bool ok = false;
    const double price = value.toString().trimmed().toDouble(&ok);
    if (ok) {
      return price;
    }
  }
  return std::nullopt;
}

// Pure ASCII: the compact JSON's only non-ASCII characters sit inside strings, where a
// \uXXXX escape (a surrogate pair for characters beyond the BMP) means the same.
QByteArray escapeNonAscii(const QString& json) {
  QByteArray out;
  out.reserve(json.size());
  for (const QChar c : json) {
    if (c.unicode() < 0x80) {
      out.append(char(c.unicode()));
    } else {
      out.append("\\u");
      // Padded to the four digits a JSON escape needs: U+00E9 gives "e9", then "00e9".
      out.append(QByteArray::number(c.unicode(), 16).rightJustified(4, '0'));
    }
  }
  return out;
}

} // namespace

QString CutExtraCostName(const QString& name) {
  // Counted as the bytes the station's code page gives each character; a character GBK
  // cannot hold counts as the one byte it would become, but is kept as it is.
  int bytes = 0;
  qsizetype end = 0;
  while (end < name.size()) {
    // A surrogate pair is measured and kept as one character, so the cut cannot fall between its
    // halves.
    const qsizetype width = name.at(end).isHighSurrogate() && end + 1 < name.size() ? 2 : 1;
    const int size = int(TextCodec::toGbk(name.mid(end, width)).size());
    // At 254 bytes a two-byte character would make 256, so the name ends before it.
    if (bytes + size > kMaxNameBytes) {
      break;
    }
    bytes += size;
    end += width;
  }
  return name.left(end);
}

void LoadExtraCosts(TExtaCostArray& costs, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return;
  }
  const QByteArray bytes = file.readAll();
  if (bytes.isEmpty()) {
    return;
  }
  // ASCII reads the same in GBK, so the escaped files written here and files with raw GBK names
  // both decode.
  const QJsonDocument document = QJsonDocument::fromJson(TextCodec::fromGbk(bytes).toUtf8());
  if (!document.isArray()) {
    return;
  }
  const QJsonArray array = document.array();
  // Sized before the loop, so an early return leaves the remaining items at their defaults. An
  // element without a usable price keeps its name.
  costs = TExtaCostArray(array.size());
  for (qsizetype i = 0; i < array.size(); ++i) {
    // An element that is not an object becomes an empty one, lacks a name and so ends the reading.
    const QJsonObject object = array.at(i).toObject();
    const auto name = readName(object);
    if (!name) {
      return;
    }
    costs[i].name = *name;
    const auto price = readPrice(object);
    if (!price) {
      return;
    }
    costs[i].price = *price;
    // The catalogue never carries counts; only a print job's copy does.
    costs[i].count = 0;
  }
}

QByteArray ExtraCostsToJson(const TExtaCostArray& costs) {
  QJsonArray array;
  for (const ExtraCostItem& item : costs) {
    QJsonObject object;
    object.insert(kPrice, item.price);
    object.insert(kName, CutExtraCostName(item.name));
    object.insert(kCount, item.count);
    array.append(object);
  }
  const QByteArray compact = QJsonDocument(array).toJson(QJsonDocument::Compact);
  return escapeNonAscii(QString::fromUtf8(compact));
}

bool SaveExtraCosts(const TExtaCostArray& costs, const QString& path) {
  return AtomicFile::write(path, ExtraCostsToJson(costs));
}

void LoadExtraCosts() {
  // The file is read into a copy, outside the configuration's write lock. When nothing can be
  // loaded, the same items are put back.
  TExtaCostArray costs = ClientConfigSnapshot().ExtraCosts;
  LoadExtraCosts(costs, catalogueFile());
  EditClientConfig([&](TClientConfig& config) { config.ExtraCosts = std::move(costs); });
}

void SaveExtraCosts() { SaveExtraCosts(ClientConfig().ExtraCosts, catalogueFile()); }
