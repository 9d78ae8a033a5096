# Print commands: pricing, printer choice, bills, record texts, the package picker.
ortivo_add_test(station_printflow_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PrintPackagePickerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrintPricingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReceivableBillsTest.cpp
  LIBS ortivo_station)
