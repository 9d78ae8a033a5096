# Printer backends, printer queries and the media counter. The fake Mitsubishi library
# is built twice: complete, and without CPU9CheckPaperRemain.
foreach(variant fake_cpusbxpm fake_cpusbxpm_incomplete)
  add_library(${variant} SHARED ${CMAKE_CURRENT_LIST_DIR}/fake_cpusbxpm.cpp)
  target_include_directories(${variant} PRIVATE ${CMAKE_SOURCE_DIR}/printing ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(${variant} PRIVATE ortivo_options)
  set_target_properties(${variant} PROPERTIES CXX_VISIBILITY_PRESET hidden)
endforeach()
target_compile_definitions(fake_cpusbxpm_incomplete PRIVATE FAKE_CPUSBXPM_WITHOUT_CHECK)

ortivo_add_test(printing_printers_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CupsBackendTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FakeCpusbxpmControl.h
    ${CMAKE_CURRENT_LIST_DIR}/MediaCounterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PaperFormMatchTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VirtualPrinterTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/PrivateCupsd.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/PrivateCupsd.h
  LIBS ortivo_printing ${CMAKE_DL_LIBS})
add_dependencies(printing_printers_tests fake_cpusbxpm fake_cpusbxpm_incomplete)
target_include_directories(printing_printers_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(printing_printers_tests PRIVATE
  FAKE_CPUSBXPM_PATH="$<TARGET_FILE:fake_cpusbxpm>"
  FAKE_CPUSBXPM_INCOMPLETE_PATH="$<TARGET_FILE:fake_cpusbxpm_incomplete>"
  ORTIVO_PRIVATE_CUPSD_SCRIPT="${CMAKE_SOURCE_DIR}/tests/support/private-cupsd.sh"
  ORTIVO_DEMO_HOME_SCRIPT="${CMAKE_SOURCE_DIR}/scripts/make-demo-home")
# Printer states: the monitor over virtual printers and a private cupsd, routing around
# printers that cannot print, the status the operator sees, and a real dye-sub driver.
ortivo_add_test(printing_printerstate_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GutenprintQueueTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrinterRoutingThreadTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrinterStateTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/PrintTestHome.h
    ${CMAKE_SOURCE_DIR}/tests/support/PrivateCupsd.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/PrivateCupsd.h
  LIBS ortivo_printing ortivo_test_messages)
target_compile_definitions(printing_printerstate_tests PRIVATE
  ORTIVO_PRIVATE_CUPSD_SCRIPT="${CMAKE_SOURCE_DIR}/tests/support/private-cupsd.sh")
