ortivo_add_test(core_config_tests
  SOURCES ClientConfigStoreTest.cpp ConfigValuesTest.cpp CoreRuntimeTest.cpp ConfigTestSupport.h UpdateSignatureTest.cpp
  LIBS ortivo_core)
