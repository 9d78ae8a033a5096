/*
 * Stores named values in one section of an INI file, in the notation of registry exports: strings
 * in escaped quotes, numbers as "dword:" and hex digits. The notation carries the type, so reading
 * a value as the other type gives nothing. read() loads a fresh copy for each call, and write()
 * makes its changes inside ProfileFile::update().
 */
#include "UserStore.h"

#include "ProfileFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace {

const QString kKey = QStringLiteral("Ortivo");
const QString kDwordPrefix = QStringLiteral("dword:");

QString quote(const QString& value) {
  QString escaped = value;
  // Backslashes are doubled first; the other order would double the ones added in front of quotes.
  escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
  return u'"' + escaped + u'"';
}

std::optional<QString> unquote(const QString& raw) {
  if (raw.size() < 2 || raw.front() != u'"' || raw.back() != u'"') {
    return std::nullopt;
  }
  QString out;
  const QString body = raw.mid(1, raw.size() - 2);
  for (qsizetype i = 0; i < body.size(); ++i) {
    // A backslash is dropped and the character after it kept as it is, which undoes quote().
    if (body.at(i) == u'\\' && i + 1 < body.size()) {
      ++i;
    }
    out += body.at(i);
  }
  return out;
}

} // namespace

UserStore::UserStore(QString path) : m_path(std::move(path)) {}

QString UserStore::defaultPath() {
  const QString overridePath = qEnvironmentVariable("ORTIVO_USER_STORE");
  if (!overridePath.isEmpty()) {
    return overridePath;
  }
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Ortivo/registry.ini");
}

bool UserStore::Reader::keyExists() const { return m_profile.hasSection(kKey); }

std::optional<QString> UserStore::Reader::readString(const QString& name) const {
  // The raw text is needed here: ProfileFile::readString() would strip the quotes that mark a
  // string.
  const auto raw = m_profile.rawValue(kKey, name);
  return raw ? unquote(*raw) : std::nullopt;
}

std::optional<quint32> UserStore::Reader::readDword(const QString& name) const {
  const auto raw = m_profile.rawValue(kKey, name);
  if (!raw || !raw->startsWith(kDwordPrefix)) {
    return std::nullopt;
  }
  bool ok = false;
  const uint value = raw->mid(kDwordPrefix.size()).toUInt(&ok, 16);
  return ok ? std::optional<quint32>(value) : std::nullopt;
}

void UserStore::Writer::writeString(const QString& name, const QString& value) {
  m_profile.writeString(kKey, name, quote(value));
}

void UserStore::Writer::writeDword(const QString& name, quint32 value) {
  // Padded to eight hex digits, so 255 is stored as dword:000000ff.
  m_profile.writeString(kKey, name, kDwordPrefix + QStringLiteral("%1").arg(static_cast<qulonglong>(value), 8, 16, QLatin1Char('0')));
}

void UserStore::Writer::deleteValue(const QString& name) { m_profile.deleteKey(kKey, name); }

void UserStore::read(const std::function<void(const Reader&)>& visit) const {
  const ProfileFile profile = ProfileFile::load(m_path);
  visit(Reader(profile));
}

bool UserStore::write(const std::function<void(Writer&)>& change) const {
  // The folder may not exist before the first write.
  QDir().mkpath(QFileInfo(m_path).absolutePath());
  // The change runs under the update lock, so it must not call write() again.
  return ProfileFile::update(m_path, [&](ProfileFile& profile) {
    // Makes keyExists() true after a successful save even if the change writes no value.
    profile.ensureSection(kKey);
    Writer writer(profile);
    change(writer);
  });
}
