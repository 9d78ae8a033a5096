ortivo_add_test(core_config_tests
  SOURCES ClientConfigStoreTest.cpp ConfigValuesTest.cpp CoreRuntimeTest.cpp ConfigTestSupport.h
  LIBS ortivo_core)
