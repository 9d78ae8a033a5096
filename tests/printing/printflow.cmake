# The print queue and its thread on virtual printers with the station's composer.
ortivo_add_test(printing_printflow_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PrintThreadTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/PrintTestHome.h
    ${CMAKE_SOURCE_DIR}/tests/support/PrivateCupsd.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/PrivateCupsd.h
  LIBS ortivo_printing ortivo_test_messages)
target_compile_definitions(printing_printflow_tests PRIVATE
  ORTIVO_PRIVATE_CUPSD_SCRIPT="${CMAKE_SOURCE_DIR}/tests/support/private-cupsd.sh")

# Each job printed once across crashes: the submitted mark in a real journal, and the
# spooler's history (virtual printers, a private cupsd) at the next start.
ortivo_add_test(printing_submitted_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SubmittedJobTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/PrintTestHome.h
    ${CMAKE_SOURCE_DIR}/tests/support/PrivateCupsd.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/PrivateCupsd.h
  LIBS ortivo_printing ortivo_service ortivo_test_messages)
target_compile_definitions(printing_submitted_tests PRIVATE
  ORTIVO_PRIVATE_CUPSD_SCRIPT="${CMAKE_SOURCE_DIR}/tests/support/private-cupsd.sh")
