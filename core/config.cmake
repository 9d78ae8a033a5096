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
  UpdateSignature.cpp UpdateSignature.h
)
# The release key that update archives must be signed with; its private half is the maker's.
set(ORTIVO_UPDATE_PUBLIC_KEY "JukP5RfNLNpSrKJOoFZBLwftit+B+4ntDggE/+8SGrw=" CACHE STRING
  "Base64 of the raw Ed25519 public key that verifies update archives")
# On the one file that needs it, so a changed key rebuilds one file.
set_source_files_properties(ServiceSettings.cpp PROPERTIES
  COMPILE_DEFINITIONS "ORTIVO_UPDATE_PUBLIC_KEY=\"${ORTIVO_UPDATE_PUBLIC_KEY}\"")
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(ortivo_core PRIVATE OpenSSL::Crypto)
