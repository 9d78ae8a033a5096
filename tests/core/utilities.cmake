ortivo_add_test(core_utilities_tests
  SOURCES FolderUtilitiesTest.cpp FileAndDriveQueriesTest.cpp SystemUtilitiesTest.cpp
  LIBS ortivo_core)
