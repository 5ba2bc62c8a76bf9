# What every test runs with: pictures the console keeps instead of drawing
# them again are checked against a fresh drawing at each use.
set(VELMORA_TEST_ENVIRONMENT "VELMORA_CHECK_KEPT_PICTURES=1")

# The temporary folder of the build's tests: every test runs with TMPDIR
# there, a folder emptied before the tests run and checked to be empty after
# them (the "TempFolder." tests of velmora_check_temp_folder), so that a test
# that leaves a file or folder behind fails the run, without seeing what
# other programs keep in the system's temporary folder. Each test takes these
# properties (in the PROPERTIES of gtest_discover_tests or of
# set_tests_properties).
set(VELMORA_TEST_TMPDIR "${CMAKE_BINARY_DIR}/test-tmp")
set(VELMORA_TEST_TEMP_PROPERTIES
  ENVIRONMENT_MODIFICATION "TMPDIR=set:${VELMORA_TEST_TMPDIR}" FIXTURES_REQUIRED VelmoraTempFolder)
file(MAKE_DIRECTORY "${VELMORA_TEST_TMPDIR}")

# Each test program runs under velmora-test-env (platform/testsupport): a
# home and a runtime folder of the test's own in the temporary folder, so
# that no test reads or writes the home, the configuration or the sound
# server of whoever runs the tests, and one that leaves anything there fails.
# GStreamer's list of its plugins is kept in the build folder for them all.
set(VELMORA_TEST_LAUNCHER "${CMAKE_BINARY_DIR}/bin/velmora-test-env")
set(VELMORA_TEST_GST_REGISTRY "${CMAKE_BINARY_DIR}/test-cache/gstreamer-registry.bin")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/test-cache")

# velmora_run_tests_in_own_home(<test program>)
# The program's tests (those gtest_discover_tests lists and each add_test
# that runs the program) start under velmora-test-env.
function(velmora_run_tests_in_own_home name)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${VELMORA_TEST_LAUNCHER}")
  add_dependencies(${name} velmora-test-env)
endfunction()

# velmora_add_tests(<name> LIBS <libs...> LABEL <label> SOURCES <files...>)
# One test program per library; each test case becomes one CTest entry so
# that ctest runs them in parallel, each in a process of its own.
# The bounds of one case and of a whole program (Shuffled.*) grow with the
# sanitizer's cost: a case that decodes every picture of both packs, or a
# whole program, runs several times slower under one, more so beside a full
# machine.
if(VELMORA_SANITIZE STREQUAL "thread")
  set(VELMORA_CASE_TIMEOUT 600)
  set(VELMORA_SHUFFLE_TIMEOUT 6000)
elseif(VELMORA_SANITIZE STREQUAL "address")
  set(VELMORA_CASE_TIMEOUT 360)
  set(VELMORA_SHUFFLE_TIMEOUT 3600)
else()
  set(VELMORA_CASE_TIMEOUT 120)
  set(VELMORA_SHUFFLE_TIMEOUT 1200)
endif()
function(velmora_add_tests name)
  cmake_parse_arguments(T "" "LABEL" "LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} PlatformTestSupport PlatformTestClockReset GTest::gtest GTest::gtest_main
    Threads::Threads)
  velmora_run_tests_in_own_home(${name})
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${VELMORA_CASE_TIMEOUT} ENVIRONMENT "${VELMORA_TEST_ENVIRONMENT}"
      ${VELMORA_TEST_TEMP_PROPERTIES}
    DISCOVERY_TIMEOUT 60)
  set_property(TARGET ${name} PROPERTY VELMORA_TEST_LABEL "${T_LABEL}")
  velmora_add_shuffled_run(${name})
endfunction()

# velmora_add_shuffled_run(<test program>)
# One CTest entry more, "Shuffled.<program>" (label "shuffle"): the whole
# program in one process, its tests in a random order. A test that leans on
# what one before it left (the clock, a global, a file) fails here, where
# each case's own entry runs alone. GoogleTest prints the seed first ("Note:
# Randomizing tests' orders with a seed of N"); `<program> --gtest_shuffle
# --gtest_random_seed=N` runs that order again. The seed is
# VELMORA_SHUFFLE_SEED: a fixed order by default, so that a run fails the
# same way again; 0 draws a new order each run (to hunt for more leaks). The
# environment variable VELMORA_SHUFFLE_SEED, when set, overrides it for one
# ctest run (`VELMORA_SHUFFLE_SEED=777 ctest -R '^Shuffled\.'`, what
# `scripts/test --orders N` does with N more seeds): the entries are written
# where ctest reads them at each run, not fixed at configuration.
set(VELMORA_SHUFFLE_SEED 23 CACHE STRING "seed of the Shuffled.* runs (0: a new order each run)")
function(velmora_add_shuffled_run name)
  # A whole program takes longer than any one case: started early, even in a
  # fresh build folder where ctest has no measured times yet.
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_shuffled.cmake")
  file(GENERATE OUTPUT ${script} CONTENT
"if(DEFINED ENV{VELMORA_SHUFFLE_SEED})
  set(seed \"\$ENV{VELMORA_SHUFFLE_SEED}\")
else()
  set(seed ${VELMORA_SHUFFLE_SEED})
endif()
add_test([==[Shuffled.${name}]==] [==[${VELMORA_TEST_LAUNCHER}]==] [==[$<TARGET_FILE:${name}>]==] --gtest_shuffle
  --gtest_random_seed=\${seed})
set_tests_properties([==[Shuffled.${name}]==] PROPERTIES LABELS shuffle TIMEOUT ${VELMORA_SHUFFLE_TIMEOUT} COST 1000
  ENVIRONMENT [==[${VELMORA_TEST_ENVIRONMENT}]==] ENVIRONMENT_MODIFICATION [==[TMPDIR=set:${VELMORA_TEST_TMPDIR}]==]
  FIXTURES_REQUIRED VelmoraTempFolder)
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# velmora_add_ordered_run(<test program> <name> <filter>)
# "Ordered.<name>" (labels "shuffle" and "acceptance"): the program's tests
# that <filter> (--gtest_filter) picks, in one process in the order they are
# declared: one order that a shuffled run finds only now and then.
function(velmora_add_ordered_run program name filter)
  add_test(NAME Ordered.${name} COMMAND ${program} --gtest_filter=${filter})
  set_tests_properties(Ordered.${name} PROPERTIES LABELS "shuffle;acceptance" TIMEOUT 300
    ENVIRONMENT "${VELMORA_TEST_ENVIRONMENT}" ${VELMORA_TEST_TEMP_PROPERTIES})
endfunction()

# velmora_label_tests(<test program> <label> <regex>)
# Gives the test cases of a program made by velmora_add_tests whose
# "Suite.Name" matches <regex> a further CTest label beside the program's own
# (so that `ctest -L <label>` runs a set of cases across programs). The cases
# are known only once the program is built, so the labels are set where ctest
# reads them, by one script per program that runs after the discovered list;
# every call adds its rule to that script, so a case can carry several labels.
function(velmora_label_tests name label regex)
  get_property(base TARGET ${name} PROPERTY VELMORA_TEST_LABEL)
  get_property(rules TARGET ${name} PROPERTY VELMORA_LABEL_RULES)
  string(APPEND rules "  if(test MATCHES [==[${regex}]==])\n    list(APPEND labels ${label})\n  endif()\n")
  set_property(TARGET ${name} PROPERTY VELMORA_LABEL_RULES "${rules}")
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(WRITE ${script}
"foreach(test IN LISTS ${name}_TESTS)
  set(labels ${base})
${rules}  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"\${labels}\")
endforeach()
")
  get_property(registered TARGET ${name} PROPERTY VELMORA_LABEL_SCRIPT)
  if(NOT registered)
    set_property(TARGET ${name} PROPERTY VELMORA_LABEL_SCRIPT ON)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endif()
endfunction()

# velmora_add_file_versions()
# Gives every program and shared library of the project a version record
# (platform/include/core/Version.h): a generated source that puts the text
#   VelmoraVersion 1 / FileVersion=<v> / ProductVersion=<v>
# into the ELF section ".velmora_version". <v> is the project version as four
# comma-separated numbers ("1,0,0,0") unless the target's property
# VELMORA_FILE_VERSION names another text; "none" leaves the target without a
# record. Called once, at the end of the top-level CMakeLists.txt, when every
# target exists.
function(velmora_collect_targets out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    velmora_collect_targets(more ${sub})
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(velmora_add_file_versions)
  velmora_collect_targets(targets ${PROJECT_SOURCE_DIR})
  set(default "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  if(PROJECT_VERSION_TWEAK)
    set(default "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},${PROJECT_VERSION_TWEAK}")
  endif()
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    get_target_property(version ${t} VELMORA_FILE_VERSION)
    if(NOT version)
      set(version "${default}")
    endif()
    if(version STREQUAL "none")
      continue()
    endif()
    set(source "${CMAKE_BINARY_DIR}/file-versions/${t}.version.c")
    file(CONFIGURE OUTPUT ${source} CONTENT
"/* Generated by velmora_add_file_versions: the file's version record. */
__attribute__((section(\".velmora_version\"), used))
static const char velmora_version_record[] =
    \"VelmoraVersion 1\\nFileVersion=${version}\\nProductVersion=${version}\\n\";
")
    target_sources(${t} PRIVATE ${source})
  endforeach()
endfunction()

# velmora_check_names()
# Fails the build when a name is defined twice (cmake/CheckNames.cmake): a
# Win32 constant belongs in the layer's core headers, a message number in the
# messages header of the library that owns it, and the others include them.
function(velmora_check_names)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/platform/*.h ${PROJECT_SOURCE_DIR}/platform/*.cpp
    ${PROJECT_SOURCE_DIR}/lib/*.h ${PROJECT_SOURCE_DIR}/lib/*.cpp
    ${PROJECT_SOURCE_DIR}/common/*.h ${PROJECT_SOURCE_DIR}/common/*.cpp
    ${PROJECT_SOURCE_DIR}/ui/*.h ${PROJECT_SOURCE_DIR}/ui/*.cpp)
  set(stamp ${CMAKE_BINARY_DIR}/names-checked.stamp)
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckNames.cmake)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp} -P ${script}
    DEPENDS ${script} ${files}
    COMMENT "Checking that each name is defined once"
    VERBATIM)
  add_custom_target(VelmoraNameCheck ALL DEPENDS ${stamp})
  add_test(NAME NameCheck.ReportsEverySecondDefinition
    COMMAND ${CMAKE_COMMAND} -DCHECKER=${script} -DFIXTURE=${PROJECT_SOURCE_DIR}/cmake/tests/names
            -P ${PROJECT_SOURCE_DIR}/cmake/tests/CheckNamesTest.cmake)
  set_tests_properties(NameCheck.ReportsEverySecondDefinition PROPERTIES LABELS "build")
endfunction()

# velmora_check_include_roots()
# Fails the configuration when two include roots of the project hold a header
# under the same relative path ("media/MediaGraph.h" under the layer's root and
# under a library's), so that which one an include means would depend on the
# order of the roots. Called at the end of the top-level CMakeLists.txt.
function(velmora_check_include_roots)
  velmora_collect_targets(targets ${PROJECT_SOURCE_DIR})
  set(roots "")
  foreach(t ${targets})
    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(dirs ${t} ${property})
      foreach(dir ${dirs})
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${dir}" NORMALIZE inside)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${dir}" NORMALIZE built)
        if(inside AND NOT built AND NOT dir MATCHES "\\$<")
          # One folder named two ways ("a/b/../c" and "a/c") is one root.
          cmake_path(NORMAL_PATH dir)
          string(REGEX REPLACE "/$" "" dir "${dir}")
          list(APPEND roots ${dir})
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES roots)
  set(faults "")
  foreach(root ${roots})
    file(GLOB_RECURSE headers RELATIVE ${root} ${root}/*.h)
    foreach(header ${headers})
      if(DEFINED owner_${header})
        file(RELATIVE_PATH first ${PROJECT_SOURCE_DIR} ${owner_${header}})
        file(RELATIVE_PATH second ${PROJECT_SOURCE_DIR} ${root})
        string(APPEND faults "\n  \"${header}\": ${first}/ and ${second}/")
      else()
        set(owner_${header} ${root})
      endif()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "Includes that two include roots answer:${faults}")
  endif()
endfunction()

# velmora_check_temp_folder()
# "TempFolder.Emptied" empties the tests' temporary folder before any test
# that takes VELMORA_TEST_TEMP_PROPERTIES runs, and "TempFolder.LeftEmpty"
# runs after the last of them and fails, naming each entry, when the folder
# is not empty. Called at the end of the top-level CMakeLists.txt.
function(velmora_check_temp_folder)
  set(script ${PROJECT_SOURCE_DIR}/cmake/TempFolder.cmake)
  add_test(NAME TempFolder.Emptied COMMAND ${CMAKE_COMMAND} -DFOLDER=${VELMORA_TEST_TMPDIR} -DMODE=empty -P ${script})
  add_test(NAME TempFolder.LeftEmpty COMMAND ${CMAKE_COMMAND} -DFOLDER=${VELMORA_TEST_TMPDIR} -DMODE=check -P ${script})
  set_tests_properties(TempFolder.Emptied PROPERTIES FIXTURES_SETUP VelmoraTempFolder LABELS "build")
  set_tests_properties(TempFolder.LeftEmpty PROPERTIES FIXTURES_CLEANUP VelmoraTempFolder LABELS "build")
endfunction()
