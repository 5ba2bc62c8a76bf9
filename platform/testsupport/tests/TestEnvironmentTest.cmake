# Runs commands under velmora-test-env as ctest runs a test (TMPDIR the tests'
# temporary folder) and checks that each gets a home and a runtime folder of
# its own there, removed after it when it left them empty, and that one that
# leaves a file in its home fails, naming the file.
# Run as: cmake -DLAUNCHER=<velmora-test-env> -P TestEnvironmentTest.cmake
set(folder "$ENV{TMPDIR}")
set(show [=[echo "$HOME"; echo "$XDG_RUNTIME_DIR"]=])

function(run_folders command out_result out_home out_runtime out_error)
  execute_process(COMMAND ${LAUNCHER} sh -c "${command}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE "\n" ";" lines "${output}")
  list(GET lines 0 home)
  list(GET lines 1 runtime)
  foreach(path "${home}" "${runtime}")
    cmake_path(IS_PREFIX folder "${path}" NORMALIZE inside)
    if(NOT inside OR path STREQUAL folder)
      message(FATAL_ERROR "the command ran with a folder outside the tests' temporary folder ${folder}: ${path}")
    endif()
  endforeach()
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_home} "${home}" PARENT_SCOPE)
  set(${out_runtime} "${runtime}" PARENT_SCOPE)
  set(${out_error} "${error}" PARENT_SCOPE)
endfunction()

run_folders("${show}" result home runtime error)
run_folders("${show}" result2 home2 runtime2 error2)
if(NOT result EQUAL 0 OR NOT result2 EQUAL 0)
  message(FATAL_ERROR "a command that left nothing failed: ${result} ${result2}\n${error}${error2}")
endif()
if(home STREQUAL runtime OR home STREQUAL home2 OR runtime STREQUAL runtime2 OR home STREQUAL "$ENV{HOME}")
  message(FATAL_ERROR "the folders are not each run's own: ${home} ${runtime} ${home2} ${runtime2}")
endif()
foreach(path "${home}" "${runtime}" "${home2}" "${runtime2}")
  if(EXISTS "${path}")
    message(FATAL_ERROR "an empty folder was left: ${path}")
  endif()
endforeach()

run_folders("${show}; touch \"$HOME/left-behind\"" result home runtime error)
if(EXISTS "${home}/left-behind")
  file(REMOVE_RECURSE "${home}")
else()
  message(FATAL_ERROR "the home folder with the file left in it was removed: ${home}")
endif()
if(result EQUAL 0 OR NOT error MATCHES "left-behind")
  message(FATAL_ERROR "a command that left a file in its home passed (${result}) or did not name it:\n${error}")
endif()
if(EXISTS "${runtime}")
  message(FATAL_ERROR "the empty runtime folder was left: ${runtime}")
endif()

# A command that fails fails as it did.
execute_process(COMMAND ${LAUNCHER} sh -c "exit 3" RESULT_VARIABLE result)
if(NOT result EQUAL 3)
  message(FATAL_ERROR "a command that ended with 3 ended with ${result} under the launcher")
endif()
