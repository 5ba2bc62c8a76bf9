# cmake -DFOLDER=<folder> -DMODE=empty|check -P TempFolder.cmake
# The tests' temporary folder (VELMORA_TEST_TMPDIR): "empty" removes what is
# in it (what a run before left) and makes it; "check" fails, naming each
# entry and the test that left it, when anything is in it (below).
if(NOT FOLDER OR NOT MODE MATCHES "^(empty|check)$")
  message(FATAL_ERROR "usage: cmake -DFOLDER=<folder> -DMODE=empty|check -P TempFolder.cmake")
endif()
file(GLOB entries LIST_DIRECTORIES true "${FOLDER}/*" "${FOLDER}/.*")
if(MODE STREQUAL "empty")
  if(entries)
    file(REMOVE_RECURSE ${entries})
  endif()
  file(MAKE_DIRECTORY "${FOLDER}")
  return()
endif()
# Each test runs in a folder of its own there ("test-XXXXXX",
# platform/testsupport/TestEnvironment.cpp) that holds its command in "test"
# and is removed after it unless the test left something. One marked "ended"
# is a test's that ended and left it: that test has failed, and so does this
# check, naming it. One without the mark is a test's that did not end by
# itself (killed on its timeout, stopped, crashed): that failure is the
# test's own, so the check names the folder and its test and passes.
set(names "")
set(count 0)
set(notes "")
foreach(entry ${entries})
  file(RELATIVE_PATH name "${FOLDER}" "${entry}")
  set(test "")
  if(IS_DIRECTORY "${entry}" AND EXISTS "${entry}/test")
    file(STRINGS "${entry}/test" test LIMIT_COUNT 1)
  endif()
  if(test AND NOT EXISTS "${entry}/ended")
    string(APPEND notes "\n  ${name}: left by ${test}")
    continue()
  endif()
  math(EXPR count "${count} + 1")
  string(APPEND names "\n  ${name}")
  if(test)
    string(APPEND names " (left by ${test})")
  endif()
endforeach()
if(notes)
  message(STATUS "Left by tests that did not end by themselves (each has failed already):${notes}")
endif()
if(count GREATER 0)
  message(FATAL_ERROR "The tests left ${count} entries in their temporary folder ${FOLDER}:${names}")
endif()
message(STATUS "The tests left their temporary folder ${FOLDER} empty of what the tests that ended left")
