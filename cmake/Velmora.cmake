# velmora_add_tests(<name> LIBS <libs...> LABEL <label> SOURCES <files...>)
# One test program per library; each test case becomes one CTest entry so
# that ctest runs them in parallel, each in a process of its own.
function(velmora_add_tests name)
  cmake_parse_arguments(T "" "LABEL" "LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} PlatformTestSupport GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${T_LABEL}" TIMEOUT 120
    DISCOVERY_TIMEOUT 60)
endfunction()
