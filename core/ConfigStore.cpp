/*
 * Loads and saves the settings across two places: config.dat, driven by the key tables, and the
 * user store, whose values are named one by one here. LoadConfig fills a private copy from both,
 * corrects unusable choices and only then publishes it. SaveConfig takes snapshots of the settings
 * and the printer bindings and writes both places under one mutex. The flavour, station or
 * updater, decides which config.dat keys are touched, how missing digests are filled and whether
 * autostart is set.
 */
#include "ConfigStore.h"

#include "ClientConfig.h"
#include "ClientConfigKeys.h"
#include "ConfigStoreSetup.h"
#include "ExtraCostCatalogue.h"
#include "NameTables.h"
#include "PasswordDigest.h"
#include "PriceList.h"
#include "PrinterBindings.h"
#include "SystemActions.h"
#include "ProfileFile.h"
#include "ServiceSettings.h"
#include "UserStore.h"

#include <QCoreApplication>
#include <QMutex>

namespace {

const QString kSys = QStringLiteral("sys");
const QString kBindingSection = QStringLiteral("BindingList");

QString bindingValueName(int entry) { return QStringLiteral("BindingList") + QString::number(entry); }

// The user store hands back a missing string as empty, as the registry did.
QString storedString(const UserStore::Reader& key, const QString& name) { return key.readString(name).value_or(QString()); }

// A missing or mistyped DWORD leaves the field as it was (its default on a fresh start).
void readStoredBool(const UserStore::Reader& key, const QString& name, bool& field) {
  if (const auto value = key.readDword(name)) {
    field = *value != 0;
  }
}

void readConfigDat(const ProfileFile& ini, TClientConfig& config, bool updater) {
  // An absent key falls back to these initial values, not to what the live record holds, so
  // deleting a key from the file and reloading resets it.
  const TClientConfig defaults;
  readConfigKeys(ini, ClientConfigKeys::head(), config, defaults, updater);
  readConfigKeys(ini, ClientConfigKeys::body(), config, defaults, updater);
  readConfigKeys(ini, ClientConfigKeys::bookMark(), config.BookMark, defaults.BookMark, updater);
  readConfigKeys(ini, ClientConfigKeys::thumbPrint(), config.ThumbPrintData, defaults.ThumbPrintData, updater);
  readConfigKeys(ini, ClientConfigKeys::tail(), config, defaults, updater);
}

void readUserStore(const UserStore::Reader& key, const ProfileFile& ini, TClientConfig& config,
                   TPrinterBindings& bindings, bool updater) {
  config.Password = storedString(key, QStringLiteral("Password"));
  config.ChildPassword = storedString(key, QStringLiteral("ChildPassword"));
  if (updater) {
    // The updater keeps whatever digest config.dat holds rather than inventing one.
    if (!key.readString(QStringLiteral("Password"))) {
      // Presence is what counts here: an empty digest that is in the store stays empty and
      // config.dat is not consulted.
      config.Password = ini.readString(kSys, QStringLiteral("Password"), QString());
    }
    if (!key.readString(QStringLiteral("ChildPassword"))) {
      config.ChildPassword = ini.readString(kSys, QStringLiteral("ChildPassword"), QString());
    }
  } else {
    // Tests for emptiness, so both a missing and a stored empty string get the default digest.
    if (config.Password.isEmpty()) {
      config.Password = DefaultPasswordDigest();
    }
    if (config.ChildPassword.isEmpty()) {
      config.ChildPassword = DefaultPasswordDigest();
    }
  }
  readStoredBool(key, QStringLiteral("OnlyOneThumb"), config.OnlyOneThumb);
  config.PrintDefine.PrintKeyWord = storedString(key, QStringLiteral("PrintKeyWord"));
  readStoredBool(key, QStringLiteral("EnabledDefine"), config.PrintDefine.EnabledDefine);

  // Each entry is put together from two places: the paper number from config.dat, key "2" for
  // entry 2, and the printers from the store, value "BindingList2".
  for (int n = 0; n < static_cast<int>(bindings.size()); ++n) {
    TPrinterBinding& binding = bindings[static_cast<size_t>(n)];
    // Without a key the entry stands for its own number, so entry 2 is paper 2. SaveConfig writes
    // back the printers but not this number.
    binding.PaperIndex = ini.readInteger(kBindingSection, QString::number(n), n);
    binding.Printers = ParseBindingPrinters(storedString(key, bindingValueName(n)));
    binding.NextPrinter = 0;
  }

  // Stations from before the prices moved to the user store kept them in config.dat.
  const auto priceList = [&](const QString& name) {
    const QString stored = storedString(key, name);
    // An empty stored list counts as missing: the order is the store, then config.dat, then the
    // default list.
    return stored.isEmpty() ? ini.readString(kSys, name, DefaultPriceList()) : stored;
  };
  config.Price = ParsePriceList(priceList(QStringLiteral("Price")));
  config.NotPrintPrice = ParsePriceList(priceList(QStringLiteral("NotPrintPrice")));
}

// Must walk the same tables as readConfigDat; a table left out here would load but lose its
// changes at the next start.
void writeConfigDat(ProfileFile& ini, const TClientConfig& config, bool updater) {
  writeConfigKeys(ini, ClientConfigKeys::head(), config, updater);
  writeConfigKeys(ini, ClientConfigKeys::body(), config, updater);
  writeConfigKeys(ini, ClientConfigKeys::bookMark(), config.BookMark, updater);
  writeConfigKeys(ini, ClientConfigKeys::thumbPrint(), config.ThumbPrintData, updater);
  writeConfigKeys(ini, ClientConfigKeys::tail(), config, updater);
}

// Takes no flavour: the updater rewrites these values too, with whatever its own load put into the
// record.
void writeUserStore(UserStore::Writer& key, const TClientConfig& config, const TPrinterBindings& bindings) {
  key.writeString(QStringLiteral("Password"), config.Password);
  key.writeString(QStringLiteral("ChildPassword"), config.ChildPassword);
  key.writeDword(QStringLiteral("OnlyOneThumb"), config.OnlyOneThumb ? 1 : 0);
  key.writeString(QStringLiteral("Price"), FormatPriceList(config.Price));
  key.writeString(QStringLiteral("NotPrintPrice"), FormatPriceList(config.NotPrintPrice));
  key.writeString(QStringLiteral("PrintKeyWord"), config.PrintDefine.PrintKeyWord);
  key.writeDword(QStringLiteral("EnabledDefine"), config.PrintDefine.EnabledDefine ? 1 : 0);
  for (int n = 0; n < static_cast<int>(bindings.size()); ++n) {
    key.writeString(bindingValueName(n), JoinBindingPrinters(bindings[static_cast<size_t>(n)].Printers));
  }
}

// Separate from the settings lock, so threads can still read the settings while a save is writing
// to disk.
QMutex& saveConfigLock() {
  static QMutex lock;
  return lock;
}

// Choices that index the paper table or count prints: a hand-edited file must not make a
// print free (a paper without a price), impossible or negative. Such a value reads as the
// field's default.
void keepChoicesUsable(TClientConfig& config) {
  const TClientConfig defaults;
  const auto lastPaper = static_cast<int>(PaperSizeNames.size()) - 1;
  // A quint8 needs no lower bound: -1 in the file has become 255 by now, lies past the last paper
  // and falls back to 2.
  if (config.PrintPage > lastPaper) {
    config.PrintPage = defaults.PrintPage;
  }
  if (config.AutoPrintPaper > lastPaper) {
    config.AutoPrintPaper = defaults.AutoPrintPaper;
  }
  // This field is a signed int, so 0 and negative counts do arrive here; both become 1.
  if (config.AutoPrintCopies < 1) {
    config.AutoPrintCopies = defaults.AutoPrintCopies;
  }
}

} // namespace

void LoadConfig() {
  const ConfigStorePaths paths = CurrentConfigStorePaths();
  const bool updater = CurrentConfigFlavour() == ConfigFlavour::Updater;
  const ProfileFile ini = ProfileFile::load(paths.configDat);

  // Starts from the current record: memory-only fields and values the user store lacks keep
  // what they hold (their defaults at start-up).
  TClientConfig config = ClientConfigSnapshot();
  TPrinterBindings bindings = DefaultPrinterBindings();
  readConfigDat(ini, config, updater);
  UserStore(paths.userStore).read([&](const UserStore::Reader& key) {
    readUserStore(key, ini, config, bindings, updater);
  });
  LoadServiceSettings(ini);
  // Must come before the record is published, or other threads could see a paper index outside the
  // table.
  keepChoicesUsable(config);

  // The move leaves config without dependable contents, so nothing below may read it.
  EditClientConfig([&](TClientConfig& live) { live = std::move(config); });
  {
    // The bindings have their own lock, taken after the settings lock is released, so the two are
    // not nested here.
    QMutexLocker locker(&PrinterBindingsLock());
    PrinterBindings() = bindings;
  }

  // Comes after the publishing step, which replaces the whole record, ExtraCosts included.
  LoadExtraCosts();
}

// LoadConfig has to run first: a save from a fresh record would put initial values, empty digests
// among them, over the stored ones.
bool SaveConfig() {
  // Taken before the snapshots: otherwise a save holding an older copy could finish last and put
  // old values back.
  QMutexLocker saveLocker(&saveConfigLock());
  const ConfigStorePaths paths = CurrentConfigStorePaths();
  const bool updater = CurrentConfigFlavour() == ConfigFlavour::Updater;
  const TClientConfig config = ClientConfigSnapshot();
  const TPrinterBindings bindings = PrinterBindingsSnapshot();

  const bool configSaved = ProfileFile::update(paths.configDat, [&](ProfileFile& ini) {
    writeConfigDat(ini, config, updater);
  });
  // Tried even when config.dat failed, so one failure does not also lose the other half.
  const bool storeSaved = UserStore(paths.userStore).write([&](UserStore::Writer& key) {
    writeUserStore(key, config, bindings);
  });
  if (!configSaved) {
    qCWarning(lcConfig) << "config.dat could not be written:" << paths.configDat;
  }
  if (!storeSaved) {
    qCWarning(lcConfig) << "the user store could not be written:" << paths.userStore;
  }
  // In the updater applicationFilePath() is the updater's own program, which must not become the
  // autostart entry.
  if (!updater) {
    SetAutoRun(QCoreApplication::applicationFilePath(), config.AutoRun);
  }
  return configSaved && storeSaved;
}
