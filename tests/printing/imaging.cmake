ortivo_add_test(printing_imaging_tests
  SOURCES ColorAdjustmentTest.cpp ColorTemplateFileTest.cpp
  LIBS ortivo_printing)
