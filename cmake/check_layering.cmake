# The layering the build enforces. Fails when
#  - a top-level folder holds sources but has no rank in the table below,
#    or a source lies outside every folder;
#  - a source outside platform/ includes anything with angle brackets but
#    the C++ standard library (and the test and benchmark frameworks):
#    system libraries stay behind the platform layer;
#  - an include in quotes names a path with "..", or (outside platform/)
#    anything but a file of this tree by its path from the top: a system
#    or Qt header in quotes is still a system header;
#  - a folder includes a folder that does not stand below it in the table
#    below, unless the pair is one of the listed exceptions;
#  - a wire (platform/wiring.h) is installed by its own folder or one
#    below it: calls within a layer are direct;
#  - a wire's object is reached (`g_wire->`, `*g_wire`) outside the folder
#    that declares it and the folders below the one that installs it:
#    what stands at or above the installer calls the part directly;
#  - a source of print/, interop/ or tools/ names one of the current
#    document's globals (model/document.h) without being listed in
#    cmake/document_readers.txt, or a listed file no longer names one:
#    the entry files read the current document once and pass it down, and
#    the list only shrinks;
#  - inside print/ a part (a file without its extension, or a subfolder)
#    includes a part that does not stand below it in print's own order
#    below, or a source of print/ belongs to no part of that order.
# Tests of a folder (and its fuzz/ tools) may include what the folder may,
# the folder itself and the test helpers (a tests/ folder) of those.
# Benchmarks stand on top.
# Run as: cmake -DROOT=<source tree> -P check_layering.cmake
# (the configure step runs it through cmake/layering.cmake).
cmake_minimum_required(VERSION 3.20)

# Folders from the bottom up; a folder may include those of lower rank.
# Folders of one rank do not include each other.
set(ranks
  "platform"
  "platform/charcode"
  "platform/stream platform/lock platform/resources platform/instance platform/fonts"
  "platform/ui platform/automation"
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

# print/'s parts from the bottom up, from the settings and the page loop
# to the commands; a part includes only parts of lower rank (and its own
# files). Parts of one rank do not include each other.
set(print_ranks
  "print/print_settings"
  "print/sheet_layout print/print_records print/linked_chain"
  "print/job_state"
  "print/print_dialogs"
  "print/fax"
  "print/print_job"
  "print/page_loop"
  "print/page_images"
  "print/labels print/manuscript print/slides"
  "print/preview"
  "print/print_commands"
  "print/print_jobs")
set(rank 0)
foreach(level IN LISTS print_ranks)
  string(REPLACE " " ";" names "${level}")
  foreach(name IN LISTS names)
    set(part_rank_of_${name} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

# The part of print/ a path lies in: its subfolder, or its file name
# without the extension.
function(print_part_of path out)
  if(path MATCHES "^print/([^/]+)/")
    set(${out} "print/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^print/([^/.]+)")
    set(${out} "print/${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The current document's globals, and the folders where only the files of
# the readers' list may name them.
set(document_globals curDoc docInfo pageState caret view screen edit styles block idle
    pageGeom curObj print docExtra subDoc savedCtx)
set(document_folders print interop tools)
set(document_readers_file "cmake/document_readers.txt")
list(JOIN document_globals "|" document_names)
set(document_pattern "(^|[^A-Za-z0-9_])g_(${document_names})([^A-Za-z0-9_]|$)")

# Top-level folders that hold no sources of the program: skipped.
set(unranked_folders cmake data docs scripts)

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

set(source_patterns *.h *.hh *.hpp *.c *.cc *.cpp *.cxx *.inc *.ipp)

set(folders "")
set(top_folders "")
set(rank 0)
foreach(level IN LISTS ranks)
  string(REPLACE " " ";" names "${level}")
  foreach(name IN LISTS names)
    list(APPEND folders "${name}")
    set(rank_of_${name} ${rank})
    string(REGEX REPLACE "/.*" "" top "${name}")
    list(APPEND top_folders "${top}")
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
list(REMOVE_DUPLICATES top_folders)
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

# Tests, fuzz targets and their seed writers, and benchmarks.
function(is_test_source source out)
  if(source MATCHES "/(tests|fuzz)/" OR source MATCHES "^benchmarks/")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(violations "")

# The sources, folder by folder: build trees and hidden folders are no
# part of the tree.
set(sources "")
file(GLOB entries RELATIVE "${ROOT}" "${ROOT}/*")
foreach(entry IN LISTS entries)
  if(entry MATCHES "^(build|\\.)" OR entry IN_LIST unranked_folders)
    continue()
  endif()
  if(NOT IS_DIRECTORY "${ROOT}/${entry}")
    if(entry MATCHES "\\.(h|hh|hpp|c|cc|cpp|cxx|inc|ipp)$")
      list(APPEND violations "${entry}: a source outside every folder")
    endif()
    continue()
  endif()
  set(globs "")
  foreach(pattern IN LISTS source_patterns)
    list(APPEND globs "${ROOT}/${entry}/${pattern}")
  endforeach()
  file(GLOB_RECURSE found RELATIVE "${ROOT}" ${globs})
  list(FILTER found EXCLUDE REGEX "/build[^/]*/")
  if(NOT entry IN_LIST top_folders)
    if(found)
      list(GET found 0 first)
      list(APPEND violations "${entry}/: a folder of sources with no rank in cmake/check_layering.cmake (${first})")
    endif()
    continue()
  endif()
  list(APPEND sources ${found})
endforeach()
list(SORT sources)

# The wires: where each is declared and which folders install it (tests
# install objects of their own for a while; those do not count).
set(wires "")
# Each source is read once; the lines that matter wait for the second pass.
set(line_pattern "Wire<|\\.install[ \t]*\\(|^[ \t]*#[ \t]*include[ \t]*[<\"]|g_[A-Za-z0-9_]+[ \t]*->|\\*[ \t]*g_|${document_pattern}")
foreach(source IN LISTS sources)
  file(STRINGS "${ROOT}/${source}" lines_of_${source} REGEX "${line_pattern}")
  if(NOT lines_of_${source} MATCHES "Wire<|\\.install")
    continue()
  endif()
  folder_of("${source}" from)
  is_test_source("${source}" is_test)
  foreach(line IN LISTS lines_of_${source})
    if(NOT line MATCHES "Wire<|\\.install")
      continue()
    endif()
    string(REGEX REPLACE "//.*$" "" line "${line}")
    if(line MATCHES "extern[ \t]+Wire<[^;]*>[ \t]*(g_[A-Za-z0-9_]+)[ \t]*;")
      set(name "${CMAKE_MATCH_1}")
      list(APPEND wires "${name}")
      set(declared_in_${name} "${from}")
    elseif(NOT is_test AND line MATCHES "(g_[A-Za-z0-9_]+)[ \t]*\\.install[ \t]*\\(")
      set(name "${CMAKE_MATCH_1}")
      # The lowest installer bounds who may call through the wire.
      if(NOT DEFINED installed_by_${name}
         OR rank_of_${from} LESS rank_of_${installed_by_${name}})
        set(installed_by_${name} "${from}")
        set(installed_at_${name} "${source}")
      endif()
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES wires)
foreach(name IN LISTS wires)
  if(DEFINED installed_by_${name})
    set(declared "${declared_in_${name}}")
    set(installer "${installed_by_${name}}")
    if(NOT rank_of_${declared} LESS rank_of_${installer})
      list(APPEND violations
           "${installed_at_${name}}: ${name} is installed in ${installer}, which does not stand above ${declared} where it is declared: call within a layer directly")
    endif()
  endif()
endforeach()

foreach(name IN LISTS wires)
  set(is_wire_${name} TRUE)
endforeach()

foreach(source IN LISTS sources)
  folder_of("${source}" from)
  is_test_source("${source}" is_test)
  foreach(line IN LISTS lines_of_${source})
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
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      set(header "${CMAKE_MATCH_1}")
      if(header MATCHES "(^|/)\\.\\.(/|$)" OR header MATCHES "^/")
        list(APPEND violations "${source}: \"${header}\" is not named from the top of the tree")
        continue()
      endif()
      folder_of("${header}" to)
      if(to STREQUAL "")
        if(EXISTS "${ROOT}/${header}" AND NOT IS_DIRECTORY "${ROOT}/${header}")
          list(APPEND violations "${source}: \"${header}\" lies in no folder of the table")
        elseif(NOT from MATCHES "^platform")
          list(APPEND violations "${source}: \"${header}\" is no file of the tree named from its top (a system header stays behind platform/)")
        endif()
        continue()
      endif()
      if(NOT EXISTS "${ROOT}/${header}")
        list(APPEND violations "${source}: \"${header}\" is no file of the tree")
        continue()
      endif()
      if(header MATCHES "/tests/" AND NOT is_test)
        list(APPEND violations "${source}: \"${header}\" is a test helper")
        continue()
      endif()
      may_include("${from}" "${to}" ${is_test} allowed)
      if(NOT allowed)
        list(APPEND violations "${source}: ${from} may not include ${to} (\"${header}\")")
      elseif(from STREQUAL "print" AND to STREQUAL "print" AND NOT is_test)
        print_part_of("${source}" from_part)
        print_part_of("${header}" to_part)
        if(DEFINED part_rank_of_${from_part} AND DEFINED part_rank_of_${to_part}
           AND NOT from_part STREQUAL to_part
           AND NOT part_rank_of_${to_part} LESS part_rank_of_${from_part})
          list(APPEND violations
               "${source}: ${from_part} may not include ${to_part} (\"${header}\"), which does not stand below it in print's order")
        endif()
      endif()
      continue()
    endif()
    if(NOT line MATCHES "g_[A-Za-z0-9_]+[ \t]*->|\\*[ \t]*g_")
      continue()
    endif()
    # A wire's object reached: only where the wire is declared, or below
    # the folder that installs it.
    string(REGEX REPLACE "//.*$" "" code "${line}")
    string(REGEX MATCHALL "g_[A-Za-z0-9_]+[ \t]*->|\\*[ \t]*g_[A-Za-z0-9_]+" uses "${code}")
    foreach(use IN LISTS uses)
      string(REGEX MATCH "g_[A-Za-z0-9_]+" name "${use}")
      if(NOT is_wire_${name} OR NOT DEFINED installed_by_${name}
         OR from STREQUAL declared_in_${name})
        continue()
      endif()
      set(installer "${installed_by_${name}}")
      if(NOT rank_of_${from} LESS rank_of_${installer})
        list(APPEND violations
             "${source}: ${name} is installed by ${installer}, so ${from} calls that part directly")
      endif()
    endforeach()
  endforeach()
endforeach()

# Every source of print/ belongs to a part of print's order.
foreach(source IN LISTS sources)
  is_test_source("${source}" is_test)
  if(is_test OR NOT source MATCHES "^print/")
    continue()
  endif()
  print_part_of("${source}" part)
  if(NOT DEFINED part_rank_of_${part})
    list(APPEND violations "${source}: ${part} has no rank in print's order in cmake/check_layering.cmake")
  endif()
endforeach()

# The current document's readers in print/, interop/ and tools/: the
# listed entry files, and nothing else outside tests.
set(listed_readers "")
if(EXISTS "${ROOT}/${document_readers_file}")
  file(STRINGS "${ROOT}/${document_readers_file}" listed_readers REGEX "^[^#]")
endif()
set(sorted_readers ${listed_readers})
list(SORT sorted_readers)
if(NOT sorted_readers STREQUAL listed_readers)
  list(APPEND violations "${document_readers_file}: the list is not sorted")
endif()
list(JOIN document_folders "|" document_folder_names)
foreach(source IN LISTS sources)
  is_test_source("${source}" is_test)
  if(is_test OR NOT source MATCHES "^(${document_folder_names})/")
    continue()
  endif()
  set(named "")
  foreach(line IN LISTS lines_of_${source})
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "${document_pattern}")
      set(named "g_${CMAKE_MATCH_2}")
      break()
    endif()
  endforeach()
  if(named AND NOT source IN_LIST listed_readers)
    list(APPEND violations
         "${source}: names ${named}, a current-document global, and is not listed in ${document_readers_file}: take the document as an argument from the entry point")
  endif()
  set(names_document_${source} "${named}")
endforeach()
foreach(listed IN LISTS listed_readers)
  if(NOT listed MATCHES "^(${document_folder_names})/")
    list(APPEND violations "${document_readers_file}: ${listed} lies outside ${document_folders}")
  elseif(NOT names_document_${listed})
    list(APPEND violations
         "${document_readers_file}: ${listed} no longer names a current-document global: take it off the list, which only shrinks")
  endif()
endforeach()

if(violations)
  list(REMOVE_DUPLICATES violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Layering broken (see cmake/check_layering.cmake):\n  ${text}")
endif()
