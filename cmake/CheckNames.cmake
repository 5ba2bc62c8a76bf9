# Each name is defined once. Run by the build (velmora_check_names) as
#   cmake -DROOT=<source dir> -DSTAMP=<file> -P CheckNames.cmake
#
# A macro, or an upper-case constexpr constant (a Win32 constant, a message
# number, an export mark ...), that a header of the layer, the libraries or the
# console defines is defined in no other file. The compiler cannot be relied on
# for this: a second #define with the same text passes silently and one with
# another text is only a warning, so a copy that drifts would build, and the
# first include would win. Names that a source file defines for itself alone
# are its own business.
file(GLOB_RECURSE headers ${ROOT}/platform/*.h ${ROOT}/lib/*.h ${ROOT}/common/*.h ${ROOT}/ui/*.h)
file(GLOB_RECURSE sources ${ROOT}/platform/*.cpp ${ROOT}/lib/*.cpp ${ROOT}/common/*.cpp ${ROOT}/ui/*.cpp)

set(define_pattern "^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
set(constexpr_pattern "^[ \t]*((inline|static)[ \t]+)*constexpr[ \t][^=;(]*[ \t*&]([A-Za-z_][A-Za-z0-9_]*)[ \t]*(=|\\{|\\[)")

# Sets <out> to the names the file defines, each once, and <twice> to the
# message numbers (WM_...) it defines more than once (other names may stand in
# both branches of an #if).
function(names_of file out twice)
  file(STRINGS ${file} lines REGEX "(define|constexpr)")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "${define_pattern}")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "${constexpr_pattern}")
      set(name ${CMAKE_MATCH_3})
      if(name MATCHES "^[A-Z][A-Z0-9_]*$")
        list(APPEND names ${name})
      endif()
    endif()
  endforeach()
  set(all ${names})
  list(REMOVE_DUPLICATES names)
  set(repeated "")
  foreach(name IN LISTS names)
    list(FIND all ${name} first)
    list(REMOVE_AT all ${first})
    list(FIND all ${name} again)
    if(NOT again EQUAL -1 AND name MATCHES "^WM_")
      list(APPEND repeated ${name})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
  set(${twice} ${repeated} PARENT_SCOPE)
endfunction()

# Headers first: a header's name met again anywhere is a fault; a source's
# own names are not recorded.
set(faults "")
foreach(file IN LISTS headers sources)
  names_of(${file} names twice)
  file(RELATIVE_PATH relative ${ROOT} ${file})
  if(file MATCHES "\\.h$")
    foreach(name IN LISTS twice)
      string(APPEND faults "\n  ${name}: twice in ${relative}")
    endforeach()
  endif()
  foreach(name IN LISTS names)
    if(DEFINED home_${name})
      string(APPEND faults "\n  ${name}: ${home_${name}} and ${relative}")
    elseif(file MATCHES "\\.h$")
      set(home_${name} ${relative})
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Names defined more than once (keep the one in the header that owns the name and include it):${faults}")
endif()
file(TOUCH ${STAMP})
