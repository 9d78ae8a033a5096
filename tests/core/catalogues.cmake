ortivo_add_test(core_catalogue_tests
  SOURCES XmlCatalogueTest.cpp ExtraCostCatalogueTest.cpp
  LIBS ortivo_core)
