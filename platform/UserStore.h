#pragma once

#include <QString>

#include <functional>
#include <optional>

class ProfileFile;

// The station's per-user key (what Windows keeps in the registry) as an INI file,
// $XDG_CONFIG_HOME/Ortivo/registry.ini unless ORTIVO_USER_STORE names another.
// Values keep their registry type the way .reg files spell it: a string is stored in
// double quotes, a DWORD as dword:XXXXXXXX. Reading a value as the wrong type fails,
// as the registry does. Writers go through ProfileFile::update, so two threads saving
// at once never lose each other's values.
class UserStore final {
public:
  explicit UserStore(QString path);

  [[nodiscard]] static QString defaultPath();
  [[nodiscard]] const QString& path() const { return m_path; }

  // A read-only view of the key; keyExists() is false when the key was never created.
  class Reader {
  public:
    explicit Reader(const ProfileFile& profile) : m_profile(profile) {}
    [[nodiscard]] bool keyExists() const;
    [[nodiscard]] std::optional<QString> readString(const QString& name) const;
    [[nodiscard]] std::optional<quint32> readDword(const QString& name) const;

  private:
    const ProfileFile& m_profile;
  };

  class Writer {
  public:
    explicit Writer(ProfileFile& profile) : m_profile(profile) {}
    void writeString(const QString& name, const QString& value);
    void writeDword(const QString& name, quint32 value);
    void deleteValue(const QString& name);

  private:
    ProfileFile& m_profile;
  };

  void read(const std::function<void(const Reader&)>& visit) const;
  // Creates the key when missing. Returns false when the store cannot be written.
  bool write(const std::function<void(Writer&)>& change) const;

private:
  QString m_path;
};
