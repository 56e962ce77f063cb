# Run by CTest before the tests (see orvale_add_test): lists the cases of one GoogleTest
# program and adds one CTest entry per test suite, which runs that suite's cases in one
# process. A program under the sanitizers costs a good part of a second to start; one
# process per case spent more on starting than on testing.
#
# Expects ORVALE_SUITES_PROGRAM (the test program), ORVALE_SUITES_FILE (the CTest script
# written from the listing, kept until the program is rebuilt), ORVALE_SUITES_TIMEOUT (for
# the listing, in seconds) and ORVALE_SUITES_PROPERTIES (the entries' properties, as
# set_tests_properties takes them).

if(NOT EXISTS "${ORVALE_SUITES_PROGRAM}")
  # Not built: CTest says so for the placeholder entry.
  add_test("${ORVALE_SUITES_PROGRAM}_NOT_BUILT" "${ORVALE_SUITES_PROGRAM}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${ORVALE_SUITES_FILE}" OR "${ORVALE_SUITES_PROGRAM}" IS_NEWER_THAN "${ORVALE_SUITES_FILE}")
  execute_process(
    COMMAND "${ORVALE_SUITES_PROGRAM}" --gtest_list_tests
    TIMEOUT ${ORVALE_SUITES_TIMEOUT}
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE listing_result)
  if(NOT listing_result EQUAL 0)
    message(FATAL_ERROR "Could not list the cases of ${ORVALE_SUITES_PROGRAM} "
                        "(${listing_result}):\n${listing}${listing_errors}")
  endif()

  # A suite's line starts at the first column and ends its name with a dot (a typed or
  # parameterised suite follows it with a comment); its cases are indented below it.
  set(script "")
  # Brackets and semicolons (in parameters' comments) would upset the CMake list; no suite
  # name has either.
  string(REPLACE "[" "(" listing "${listing}")
  string(REPLACE "]" ")" listing "${listing}")
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND script
        "add_test([==[${suite}]==] [==[${ORVALE_SUITES_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES ${ORVALE_SUITES_PROPERTIES})\n")
    endif()
  endforeach()
  # Whole or not at all: a CTest stopped here leaves the old script or none.
  file(WRITE "${ORVALE_SUITES_FILE}.new" "${script}")
  file(RENAME "${ORVALE_SUITES_FILE}.new" "${ORVALE_SUITES_FILE}")
endif()

include("${ORVALE_SUITES_FILE}")
