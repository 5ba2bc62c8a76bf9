# Runs cmake/CheckNames.cmake over the small tree in tests/names and checks
# what it reports: every second definition, whatever its text, and nothing
# else. Run as: cmake -DCHECKER=<CheckNames.cmake> -DFIXTURE=<tree> -P CheckNamesTest.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -DSTAMP=${CMAKE_CURRENT_BINARY_DIR}/names-test.stamp
                        -P ${CHECKER}
                RESULT_VARIABLE result ERROR_VARIABLE report)
string(REGEX REPLACE "[ \t\r\n]+" " " report "${report}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with names defined twice")
endif()
set(reported
  "WM_USER: lib/Alpha/AlphaMessages.h and platform/include/core/Base.h"  # an identical copy
  "WM_DRIFT: common/Common.h and lib/Alpha/AlphaMessages.h"              # a macro and a constexpr
  "ERROR_ONE: platform/include/core/Base.h and lib/Alpha/Alpha.cpp"      # a source redefining a header's name
  "WM_TWICE: twice in common/Common.h")                                  # a message number twice in one header
set(not_reported WM_ALPHA kLimit NOT_REPEATED LOCAL_HELPER LOCAL_COUNT MAKE_WORD COMMON_API)
foreach(fault IN LISTS reported)
  string(FIND "${report}" "${fault}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not reported: ${fault}\nreport: ${report}")
  endif()
endforeach()
foreach(name IN LISTS not_reported)
  if(report MATCHES " ${name}:")
    message(FATAL_ERROR "reported although defined once or only in sources: ${name}\nreport: ${report}")
  endif()
endforeach()
