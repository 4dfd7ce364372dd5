# Run after a test program is linked (cmake -P): lists its tests and writes a CTest file with one
# test, named TEST_NAME, that runs all of them in one process, so that every test must leave the
# process as it found it for the ones after it.
#   -D TEST_EXECUTABLE=... -D TEST_NAME=... -D TEST_WORKING_DIR=... -D TEST_ENVIRONMENT=a=b|c=d
#   -D CTEST_FILE=... -D DISCOVERY_TIMEOUT=seconds
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" TEST_ENVIRONMENT "${TEST_ENVIRONMENT}")

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env ${TEST_ENVIRONMENT} "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT ${DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}")
endif()

# Test lines are indented; suite lines start in the first column.
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^  [^ ]")
    math(EXPR count "${count} + 1")
  endif()
endforeach()

set(script "")
if(count GREATER 0)
  string(APPEND script
    "add_test([==[${TEST_NAME}]==] [==[${TEST_EXECUTABLE}]==] --gtest_also_run_disabled_tests)\n"
    # The largest program takes minutes under the sanitizers on two cores; the limit leaves room.
    "set_tests_properties([==[${TEST_NAME}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    " ENVIRONMENT [==[${TEST_ENVIRONMENT}]==] SKIP_RETURN_CODE 77 TIMEOUT 1800"
    # The programs with the most tests start first, so that the short ones fill the end of a
    # parallel run (CTest then goes by the times it measured).
    " COST ${count})\n")
endif()
file(WRITE "${CTEST_FILE}" "${script}")
