#pragma once

#include "ProfileFile.h"

#include <QDate>
#include <QLatin1String>
#include <QString>

#include <span>
#include <type_traits>
#include <variant>

// Which programs read and write a key. The updater leaves station-only keys alone, so a
// value the station holds survives the updater's save untouched.
enum class KeyUse : quint8 {
  ReadWrite,
  ReadOnly,     // read, never written: hand-edited values such as AgentID survive every save
  StationOnly,  // read and written by the station only
};

template <class Record>
using ConfigField = std::variant<bool Record::*, quint8 Record::*, int Record::*, quint16 Record::*,
                                 quint32 Record::*, QDate Record::*, QString Record::*>;

// One config.dat key: where it lives and which field of a record holds it. The record's
// default-constructed value gives the key's default.
template <class Record>
struct ConfigKey {
  const char* section;
  const char* key;
  ConfigField<Record> field;
  KeyUse use = KeyUse::ReadWrite;
};

// Fills every field of the table from the profile; an absent or malformed key takes the
// field's value in defaults. Byte and word fields keep the low bits of the integer read.
template <class Record>
void readConfigKeys(const ProfileFile& ini, std::span<const ConfigKey<Record>> keys, Record& record,
                    const Record& defaults, bool skipStationOnly) {
  for (const ConfigKey<Record>& entry : keys) {
    if (skipStationOnly && entry.use == KeyUse::StationOnly) {
      continue;
    }
    const QString section = QLatin1String(entry.section);
    const QString key = QLatin1String(entry.key);
    std::visit(
        [&](auto member) {
          auto& target = record.*member;
          const auto& fallback = defaults.*member;
          using T = std::remove_cvref_t<decltype(target)>;
          if constexpr (std::is_same_v<T, bool>) {
            target = ini.readBool(section, key, fallback);
          } else if constexpr (std::is_same_v<T, QString>) {
            target = ini.readString(section, key, fallback);
          } else if constexpr (std::is_same_v<T, QDate>) {
            target = ini.readDate(section, key, fallback);
          } else {
            // Colours are 32-bit patterns: $FFFFFFFF reads as -1 and comes back as 0xFFFFFFFF.
            target = static_cast<T>(ini.readInteger(section, key, static_cast<int>(fallback)));
          }
        },
        entry.field);
  }
}

// Writes every writable field of the table: booleans as 1/0, integers in decimal, dates as yyyy-MM-dd.
template <class Record>
void writeConfigKeys(ProfileFile& ini, std::span<const ConfigKey<Record>> keys, const Record& record,
                     bool skipStationOnly) {
  for (const ConfigKey<Record>& entry : keys) {
    if (entry.use == KeyUse::ReadOnly || (skipStationOnly && entry.use == KeyUse::StationOnly)) {
      continue;
    }
    const QString section = QLatin1String(entry.section);
    const QString key = QLatin1String(entry.key);
    std::visit(
        [&](auto member) {
          const auto& value = record.*member;
          using T = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_same_v<T, bool>) {
            ini.writeBool(section, key, value);
          } else if constexpr (std::is_same_v<T, QString>) {
            ini.writeString(section, key, value);
          } else if constexpr (std::is_same_v<T, QDate>) {
            ini.writeDate(section, key, value);
          } else if constexpr (std::is_same_v<T, quint32>) {
            // Written as the signed 32-bit number the reader expects.
            ini.writeInteger(section, key, static_cast<qint32>(value));
          } else {
            ini.writeInteger(section, key, value);
          }
        },
        entry.field);
  }
}
