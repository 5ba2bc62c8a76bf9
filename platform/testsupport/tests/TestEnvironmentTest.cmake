# Runs commands under velmora-test-env as ctest runs a test (TMPDIR the tests'
# temporary folder) and checks one thing of the launcher, chosen by CASE:
#   home     each command gets a folder of its own there, naming it, with its
#            temporary folder, home and runtime folder, all removed after it
#            when it left them empty; one that leaves a file in its home fails,
#            naming the file, and its folder stays marked as ended
#   cleared  the XDG folder variables and the sound server's are cleared
#   stopped  what a command left running ends with it, also when the launcher
#            is stopped from outside (SIGTERM, SIGHUP)
#   timeout  a test killed on its ctest timeout leaves nothing running, and
#            its folder is named for it without failing the temporary-folder
#            check a second time
# Run as: cmake -DLAUNCHER=<velmora-test-env> -DCASE=<case>
#               [-DTEMP_FOLDER_CHECK=<cmake/TempFolder.cmake>] -P TestEnvironmentTest.cmake
set(folder "$ENV{TMPDIR}")

# Whether the process `pid` is alive (a zombie is not).
function(process_alive pid out)
  execute_process(COMMAND ps -o stat= -p ${pid} OUTPUT_VARIABLE state OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(state AND NOT state MATCHES "^Z")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Ends `pids` (programs a case left running because the launcher did not end
# them) so that the test leaves nothing, and fails naming `what`.
function(fail_running pids what)
  execute_process(COMMAND kill -KILL ${pids})
  message(FATAL_ERROR "${what} is still running (pids ${pids})")
endfunction()

if(CASE STREQUAL "home")
  set(show [=[echo "$HOME"; echo "$XDG_RUNTIME_DIR"; echo "$TMPDIR"]=])
  function(run_folders command out_result out_home out_runtime out_tmp out_error)
    execute_process(COMMAND ${LAUNCHER} sh -c "${command}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REPLACE "\n" ";" lines "${output}")
    list(GET lines 0 home)
    list(GET lines 1 runtime)
    list(GET lines 2 tmp)
    foreach(path "${home}" "${runtime}" "${tmp}")
      cmake_path(IS_PREFIX folder "${path}" NORMALIZE inside)
      if(NOT inside OR path STREQUAL folder)
        message(FATAL_ERROR "the command ran with a folder outside the tests' temporary folder ${folder}: ${path}")
      endif()
    endforeach()
    set(${out_result} "${result}" PARENT_SCOPE)
    set(${out_home} "${home}" PARENT_SCOPE)
    set(${out_runtime} "${runtime}" PARENT_SCOPE)
    set(${out_tmp} "${tmp}" PARENT_SCOPE)
    set(${out_error} "${error}" PARENT_SCOPE)
  endfunction()

  run_folders("${show}" result home runtime tmp error)
  run_folders("${show}" result2 home2 runtime2 tmp2 error2)
  if(NOT result EQUAL 0 OR NOT result2 EQUAL 0)
    message(FATAL_ERROR "a command that left nothing failed: ${result} ${result2}\n${error}${error2}")
  endif()
  if(home STREQUAL runtime OR home STREQUAL tmp OR home STREQUAL home2 OR runtime STREQUAL runtime2
     OR tmp STREQUAL tmp2 OR home STREQUAL "$ENV{HOME}")
    message(FATAL_ERROR "the folders are not each run's own: ${home} ${runtime} ${tmp} ${home2} ${runtime2} ${tmp2}")
  endif()
  cmake_path(GET home PARENT_PATH own)
  foreach(path "${home}" "${runtime}" "${tmp}" "${home2}" "${runtime2}" "${tmp2}" "${own}")
    if(EXISTS "${path}")
      message(FATAL_ERROR "an empty folder was left: ${path}")
    endif()
  endforeach()

  run_folders("${show}; touch \"$HOME/left-behind\"" result home runtime tmp error)
  cmake_path(GET home PARENT_PATH own)
  set(ended FALSE)
  set(named "")
  if(EXISTS "${own}/ended")
    set(ended TRUE)
  endif()
  if(EXISTS "${own}/test")
    file(READ "${own}/test" named)
  endif()
  if(EXISTS "${home}/left-behind")
    file(REMOVE_RECURSE "${own}")
  else()
    message(FATAL_ERROR "the home folder with the file left in it was removed: ${home}")
  endif()
  if(result EQUAL 0 OR NOT error MATCHES "left-behind")
    message(FATAL_ERROR "a command that left a file in its home passed (${result}) or did not name it:\n${error}")
  endif()
  if(NOT ended OR NOT named MATCHES "left-behind")
    message(FATAL_ERROR "the folder left is not marked as ended (${ended}) or does not name its command: ${named}")
  endif()
  if(EXISTS "${runtime}" OR EXISTS "${tmp}")
    message(FATAL_ERROR "an empty folder was left: ${runtime} ${tmp}")
  endif()

  # A command that fails fails as it did.
  execute_process(COMMAND ${LAUNCHER} sh -c "exit 3" RESULT_VARIABLE result)
  if(NOT result EQUAL 3)
    message(FATAL_ERROR "a command that ended with 3 ended with ${result} under the launcher")
  endif()

elseif(CASE STREQUAL "cleared")
  # Each set to a folder that exists, as on a desktop whose sound server runs.
  set(variables XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME PULSE_SERVER PULSE_COOKIE
                PULSE_RUNTIME_PATH)
  set(settings "")
  set(show "")
  foreach(name ${variables})
    list(APPEND settings "${name}=/tmp/${name}")
    string(APPEND show "echo \"${name}=\${${name}-}\"; ")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${settings} ${LAUNCHER} sh -c "${show}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the command failed (${result}):\n${error}")
  endif()
  foreach(name ${variables})
    if(NOT output MATCHES "(^|\n)${name}=\n")
      message(FATAL_ERROR "${name} reached the test:\n${output}")
    endif()
  endforeach()

elseif(CASE STREQUAL "stopped")
  # The test leaves a program whose parent ended, as a device's launcher
  # leaves its console, and then ends by itself ("ended") or runs on until
  # the launcher is stopped from outside (SIGTERM, SIGHUP). Run from a shell
  # of its own, as ctest runs it (cmake's own runner ends what is left).
  set(script [=[
if [ "$3" = ended ]; then
    "$1" sh -c "$2; echo \"test \$\$\"" > "$4"
    echo "launcher $?" >> "$4"
    exit
fi
"$1" sh -c "$2; echo \"test \$\$\"; exec sleep 300" > "$4" &
launcher=$!
for i in $(seq 300); do grep -q "^test " "$4" && break; sleep 0.1; done
kill -$3 $launcher
wait $launcher
echo "launcher $?" >> "$4"
]=])
  # The token marks this run's commands: the timeout case, which may run at
  # the same time in the same folder, keeps folders of its own.
  string(RANDOM LENGTH 8 token)
  set(orphan "sh -c 'sleep 300 & echo \"orphan $!\"'; : ${token}")
  foreach(how ended TERM HUP)
    set(out "${folder}/stopped-${how}.out")
    execute_process(COMMAND sh -c "${script}" sh ${LAUNCHER} "${orphan}" ${how} "${out}" TIMEOUT 60)
    file(READ "${out}" output)
    file(REMOVE "${out}")
    string(REGEX MATCH "orphan ([0-9]+)" _ "${output}")
    set(orphan_pid "${CMAKE_MATCH_1}")
    string(REGEX MATCH "test ([0-9]+)" _ "${output}")
    set(test_pid "${CMAKE_MATCH_1}")
    string(REGEX MATCH "launcher ([0-9]+)" _ "${output}")
    set(status "${CMAKE_MATCH_1}")
    if(NOT orphan_pid OR NOT test_pid)
      message(FATAL_ERROR "${how}: the command did not start its programs: ${output}")
    endif()
    set(running "")
    foreach(pid ${orphan_pid} ${test_pid})
      process_alive(${pid} alive)
      if(alive)
        list(APPEND running ${pid})
      endif()
    endforeach()
    if(running)
      fail_running("${running}" "${how}: a program of the test")
    endif()
    if(how STREQUAL "ended" AND NOT status EQUAL 0)
      message(FATAL_ERROR "a test that ended well failed (${status}) for the program it left running")
    elseif(NOT how STREQUAL "ended" AND status LESS 128)
      message(FATAL_ERROR "SIG${how} to the launcher: it ended with ${status}, not by the signal")
    endif()
  endforeach()
  # The stopped tests' folders are kept for a look (their failure is their
  # own): this test removes its own.
  file(GLOB owns LIST_DIRECTORIES true "${folder}/test-*")
  foreach(own ${owns})
    if(EXISTS "${own}/test")
      file(READ "${own}/test" command)
      if(command MATCHES "${token}")
        file(REMOVE_RECURSE "${own}")
      endif()
    endif()
  endforeach()

elseif(CASE STREQUAL "timeout")
  # A test of a project of its own, killed on its ctest timeout while its
  # program (whose parent ended) and a file in its temporary folder are there.
  string(RANDOM LENGTH 8 token)
  set(project "${folder}/timeout-${token}")
  file(MAKE_DIRECTORY "${project}")
  file(WRITE "${project}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(KilledOnTimeout NONE)
enable_testing()
add_test(NAME KilledOnTimeout COMMAND [==[${LAUNCHER}]==] sh -c [==[sh -c 'sleep 300 & echo \"orphan $!\"'; touch \"$TMPDIR/${token}\"; echo ready; exec sleep 300]==])
set_tests_properties(KilledOnTimeout PROPERTIES TIMEOUT 5)
")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${project}" -B "${project}/build" OUTPUT_QUIET RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the project of the killed test did not configure")
  endif()
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${project}/build" -V
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(REMOVE_RECURSE "${project}")
  string(REGEX MATCH "orphan ([0-9]+)" _ "${output}")
  set(pid "${CMAKE_MATCH_1}")
  if(result EQUAL 0 OR NOT output MATCHES "Timeout" OR NOT pid)
    message(FATAL_ERROR "the test was not killed on its timeout (${result}):\n${output}")
  endif()
  # The launcher's own folder for the test, found by the file the test made.
  file(GLOB owns LIST_DIRECTORIES true "${folder}/test-*")
  set(own "")
  foreach(candidate ${owns})
    if(EXISTS "${candidate}/tmp/${token}")
      set(own "${candidate}")
    endif()
  endforeach()
  # Looked at in a folder of its own, beside nothing of the tests running now.
  set(check "${folder}/check-${token}")
  if(own)
    file(MAKE_DIRECTORY "${check}")
    file(COPY "${own}" DESTINATION "${check}")
    file(REMOVE_RECURSE "${own}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DFOLDER=${check} -DMODE=check -P ${TEMP_FOLDER_CHECK}
                    RESULT_VARIABLE checked OUTPUT_VARIABLE report ERROR_VARIABLE report)
    file(REMOVE_RECURSE "${check}")
  endif()
  process_alive(${pid} alive)
  if(alive)
    fail_running(${pid} "the program of the test killed on its timeout")
  endif()
  if(NOT own)
    message(FATAL_ERROR "the killed test's folder was not found in ${folder}")
  endif()
  if(NOT checked EQUAL 0 OR NOT report MATCHES "left by [^\n]*${token}")
    message(FATAL_ERROR "the temporary-folder check failed again for the killed test (${checked}) or did not name it:\n${report}")
  endif()

else()
  message(FATAL_ERROR "usage: cmake -DLAUNCHER=<launcher> -DCASE=home|cleared|stopped|timeout -P TestEnvironmentTest.cmake")
endif()
