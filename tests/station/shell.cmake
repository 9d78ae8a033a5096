ortivo_add_test(station_shell_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ExternalProgramsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LeaveTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NetworkAndRepliesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramEntryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScreenshotTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScriptedPrompter.h
    ${CMAKE_CURRENT_LIST_DIR}/ShellKeysTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShellStartupTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StationTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/StatusAndTimersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TfrmLogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TfrmMainTest.cpp
  LIBS ortivo_station ortivo_test_messages)
# The configuration sandbox of the core tests keeps every test away from the real stores.
target_include_directories(station_shell_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../core)
target_compile_definitions(station_shell_tests PRIVATE ORTIVO_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots"
                                                   ORTIVO_STATION_BINARY="$<TARGET_FILE:Ortivo>")
add_dependencies(station_shell_tests Ortivo)
