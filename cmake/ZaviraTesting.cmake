# One place registers every test and sets its environment.
#   zavira_add_gtest(NAME <name> SOURCES <files...> [LIBS <targets...>])
#   zavira_add_qtest(NAME <name> SOURCES <files...> [LIBS <targets...>])
# Tests run with the offscreen platform, a private HOME and ZAVIRA_HOME unset, so that no test
# touches a real user's data folder or opens a window on a desktop.
find_package(GTest REQUIRED)
# The system's Python, which has the Debian packages the tests read our files with
# (python3-dbfread, python3-dbf, python3-openpyxl), even where another python3 comes first.
find_program(ZAVIRA_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ZAVIRA_PYTHON)
  find_program(ZAVIRA_PYTHON python3 REQUIRED)
endif()

set(ZAVIRA_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "ZAVIRA_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output"
  "ZAVIRA_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "ZAVIRA_PYTHON=${ZAVIRA_PYTHON}"
  "ZAVIRA_BINARY_DIR=${CMAKE_BINARY_DIR}"
  "ZAVIRA_OPEN_COMMAND=${CMAKE_SOURCE_DIR}/tests/support/record-open.sh"
  "ZAVIRA_PRINT_TO_PDF=${CMAKE_BINARY_DIR}/test-output/pdf")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-output)

function(zavira_add_gtest)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE zavira_test_support GTest::gtest GTest::gmock GTest::gtest_main ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${ZAVIRA_TEST_ENV}" TIMEOUT ${T_TIMEOUT})
endfunction()

function(zavira_add_qtest)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE zavira_test_support Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${ZAVIRA_TEST_ENV}" TIMEOUT ${T_TIMEOUT})
endfunction()
