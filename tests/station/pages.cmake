ortivo_add_test(station_pages_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CellPaintingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExtraCostPickerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GroupsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PageCommandsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PageModelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PagesFixture.h
    ${CMAKE_CURRENT_LIST_DIR}/PagesScreenshotTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhotoSearchTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StripsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ThumbGeometryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ThumbRegenerationTest.cpp
  LIBS ortivo_station)
target_compile_definitions(station_pages_tests PRIVATE ORTIVO_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
