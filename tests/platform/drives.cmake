ortivo_add_test(platform_drives_tests
  SOURCES RemovableDrivesTest.cpp
  LIBS ortivo_platform)
