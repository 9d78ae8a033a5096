ortivo_add_test(core_log_tests
  SOURCES FtpClientTest.cpp OperationLogTest.cpp
  LIBS ortivo_core)
