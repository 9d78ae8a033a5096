# The configuration record and its stores, the account, FTP and service settings, printer
# bindings, name tables, session cookies, and the core start-up.
target_sources(ortivo_core PRIVATE
  AccountStore.cpp
  ClientConfig.cpp ClientConfig.h
  ClientConfigKeys.cpp ClientConfigKeys.h
  ConfigKeyTable.h
  ConfigNames.cpp ConfigNames.h
  ConfigStore.cpp ConfigStore.h
  ConfigStoreSetup.cpp ConfigStoreSetup.h
  CoreRuntime.cpp CoreRuntime.h
  DefaultPrinterIndex.cpp DefaultPrinterIndex.h
  FtpConfigStore.cpp
  FtpInfo.cpp FtpInfo.h
  NameTables.h
  PasswordDigest.cpp PasswordDigest.h
  PriceList.cpp PriceList.h
  PrinterBindings.cpp PrinterBindings.h
  ReceiptDay.cpp ReceiptDay.h
  ServiceDefaults.h
  ServiceSettings.cpp ServiceSettings.h
  SessionCookies.cpp SessionCookies.h
  UserDat.cpp UserDat.h
  UserInfo.cpp UserInfo.h
)
