# The layering the build enforces. Fails when
#  - a source outside platform/ includes anything with angle brackets but
#    the C++ standard library (and the test and benchmark frameworks):
#    system libraries stay behind the platform layer;
#  - a folder includes a folder that does not stand below it in the table
#    below, unless the pair is one of the listed exceptions.
# Tests of a folder (and its fuzz/ tools) may include what the folder may,
# the folder itself and the test helpers (a tests/ folder) of those.
# Benchmarks stand on top.
# Run as: cmake -DROOT=<source tree> -P check_layering.cmake
cmake_minimum_required(VERSION 3.20)

# Folders from the bottom up; a folder may include those of lower rank.
# Folders of one rank do not include each other.
set(ranks
  "platform"
  "platform/charcode"
  "platform/stream platform/lock platform/resources platform/instance platform/fonts"
  "platform/ui"
  "platform/input platform/draw"
  "platform/picture"
  "model"
  "layout"
  "commands"
  "objects"
  "files"
  "dialogs"
  "print"
  "interop"
  "tools"
  "shell"
  "benchmarks")

# Includes that go against the ranks, each for a reason.
#   "<from> -> <to>"   (folders as in the ranks)
set(exceptions)
# The same for tests only.
set(test_exceptions
  # The edit window's tests press keys through the editing actions, as
  # the program does.
  "layout -> commands")

# The C++ standard library's headers: the only angle includes above
# platform/.
set(standard_headers
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv
  cfloat charconv chrono cinttypes climits clocale cmath codecvt compare
  complex concepts condition_variable coroutine csetjmp csignal cstdarg
  cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
  exception execution filesystem format forward_list fstream functional
  future initializer_list iomanip ios iosfwd iostream istream iterator latch
  limits list locale map memory memory_resource mutex new numbers numeric
  optional ostream queue random ranges ratio regex scoped_allocator
  semaphore set shared_mutex source_location span sstream stack stdexcept
  stop_token streambuf string string_view syncstream system_error thread
  tuple type_traits typeindex typeinfo unordered_map unordered_set utility
  valarray variant vector version)

set(folders "")
set(rank 0)
foreach(level IN LISTS ranks)
  string(REPLACE " " ";" names "${level}")
  foreach(name IN LISTS names)
    list(APPEND folders "${name}")
    set(rank_of_${name} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
# The longest folder first, so that platform/ui wins over platform.
list(SORT folders COMPARE STRING ORDER DESCENDING)

# The folder of the table a path lies in; empty when none.
function(folder_of path out)
  foreach(folder IN LISTS folders)
    if(path MATCHES "^${folder}/")
      set(${out} "${folder}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(may_include from to is_test out)
  set(${out} FALSE PARENT_SCOPE)
  if(is_test AND "${from} -> ${to}" IN_LIST test_exceptions)
    set(${out} TRUE PARENT_SCOPE)
  elseif(from STREQUAL to OR "${from} -> ${to}" IN_LIST exceptions)
    set(${out} TRUE PARENT_SCOPE)
  elseif(rank_of_${to} LESS rank_of_${from})
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE "${ROOT}"
     "${ROOT}/*.h" "${ROOT}/*.hpp" "${ROOT}/*.cpp" "${ROOT}/*.inc")
set(violations "")
foreach(source IN LISTS sources)
  if(source MATCHES "^build")
    continue()
  endif()
  folder_of("${source}" from)
  if(from STREQUAL "")
    continue()
  endif()
  set(is_test FALSE)
  # Fuzz targets and their seed writers are test tools as well.
  if(source MATCHES "/(tests|fuzz)/" OR from STREQUAL "benchmarks")
    set(is_test TRUE)
  endif()
  file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
      set(header "${CMAKE_MATCH_1}")
      if(from MATCHES "^platform" OR header MATCHES "^(gtest|gmock|benchmark)/")
        continue()
      endif()
      if(NOT header IN_LIST standard_headers)
        list(APPEND violations "${source}: <${header}> is a system header outside platform/")
      endif()
      continue()
    endif()
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    folder_of("${header}" to)
    if(to STREQUAL "")
      continue()
    endif()
    if(header MATCHES "/tests/" AND NOT is_test)
      list(APPEND violations "${source}: \"${header}\" is a test helper")
      continue()
    endif()
    may_include("${from}" "${to}" ${is_test} allowed)
    if(NOT allowed)
      list(APPEND violations "${source}: ${from} may not include ${to} (\"${header}\")")
    endif()
  endforeach()
endforeach()
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Layering broken (see cmake/check_layering.cmake):\n  ${text}")
endif()
