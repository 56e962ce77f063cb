# orvale_add_test(<name> SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest executable per area, run headless as one CTest entry: all its cases in
# one process. A process of its own for each case spent more on starting (the sanitizers'
# runtime, Qt, the program's libraries) than on testing; a failing case is named in the
# entry's output, and `<program> --gtest_filter=...` runs it alone.
function(orvale_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ORVALE_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
