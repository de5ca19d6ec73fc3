# Project-wide compiler settings and helpers for subsystem libraries and tests.

set(JW_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align -Wformat=2)
if(JW_WERROR)
  list(APPEND JW_WARNINGS -Werror)
endif()

# The fuzz build (clang) instruments everything for libFuzzer and builds
# only the fuzz targets: no tests, no benchmarks. Undefined behaviour ends
# the run, as in the test build: in recover mode it only printed a report
# and the run passed.
if(JW_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(JW_SANITIZE)
  # Line tables are all the sanitizers' reports need; full debug information
  # made the test tree several times larger and its links slow.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=address,undefined)
endif()

# Built with clang (as test.sh does), the test build holds the fuzz targets
# too: the subsystem libraries carry libFuzzer's coverage, which costs a
# test program nothing it needs, and the fuzz targets link against the same
# libraries, so a cold run compiles the word processor once instead of
# twice. A test build with GCC leaves them to the fuzz build.
set(JW_FUZZ_TARGETS ${JW_FUZZ})
set(JW_FUZZ_COVERAGE "")
if(JW_SANITIZE AND NOT JW_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(JW_FUZZ_TARGETS ON)
  set(JW_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
endif()
# scripts/fuzz.sh reads it to know where the fuzz targets are built.
set(JW_HOLDS_FUZZ_TARGETS ${JW_FUZZ_TARGETS} CACHE INTERNAL "The tree builds the fuzz targets")

# The clang test build precompiles GoogleTest once for all test programs:
# its headers took more of a test file's compile than the test did. Only
# there: the compiler cache keeps precompiled headers only when told not to
# look inside them for macros and times, which the launcher of the test
# targets tells it (it hashes the header file itself, so a changed
# GoogleTest still misses).
set(JW_TEST_PCH OFF)
if(JW_FUZZ_COVERAGE)
  set(JW_TEST_PCH ON)
endif()

# jw_test_precompiled_header()
# Makes the one precompiled GoogleTest the test programs share (after
# find_package(GTest)). Every test file is compiled as position-independent
# code, as the tests that link Qt must be, so that one header fits them all.
function(jw_test_precompiled_header)
  if(NOT JW_TEST_PCH)
    return()
  endif()
  add_library(jw_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp)
  target_link_libraries(jw_test_pch PRIVATE GTest::gmock GTest::gtest)
  # Without its headers' times inside, a header restored from the cache
  # still fits a checkout whose files are younger.
  target_compile_options(jw_test_pch PRIVATE ${JW_WARNINGS} -fPIC -Xclang -fno-pch-timestamp)
  target_precompile_headers(jw_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  jw_cache_precompiled_headers(jw_test_pch)
endfunction()

# Lets the compiler cache keep the objects of a target that uses a
# precompiled header.
function(jw_cache_precompiled_headers target)
  if(JW_CCACHE)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${JW_CCACHE}")
  endif()
endfunction()

# jw_use_test_pch(<target>)
# A test program's files start from the shared precompiled GoogleTest.
function(jw_use_test_pch target)
  if(NOT JW_TEST_PCH)
    return()
  endif()
  target_compile_options(${target} PRIVATE -fPIC)
  target_precompile_headers(${target} REUSE_FROM jw_test_pch)
  jw_cache_precompiled_headers(${target})
endfunction()

# The test build links its programs against shared libraries of the
# subsystems, and links with lld where it is installed (as the fuzz build
# does): each test program linked statically by the system linker held the
# whole word processor again, took over a GB of memory to link, and the
# links of a cold build cost more than its compiling on a small machine
# could spare. The release build stays as it is: static, the system linker.
option(JW_SHARED_SUBSYSTEMS "Build the subsystem libraries as shared libraries" ${JW_SANITIZE})
if(JW_SHARED_SUBSYSTEMS AND NOT JW_FUZZ)
  set(JW_SUBSYSTEM_KIND SHARED)
else()
  set(JW_SUBSYSTEM_KIND STATIC)
endif()
set(JW_LINKER_IS_LLD OFF)
if(JW_SANITIZE OR JW_FUZZ)
  find_program(JW_LLD ld.lld)
  if(JW_LLD)
    add_link_options(-fuse-ld=lld)
    set(JW_LINKER_IS_LLD ON)
  endif()
endif()

# Unity builds: the test build compiles a target's files eight together,
# for parsing the headers a file includes took most of its compile (of a
# library file's 1.5 s of processor time, 0.9 s; of a window test's 7 s,
# 3 s), and a batch parses them once. The batches are files of our own,
# written in the build folder, that include their sources by their names
# from the top of the tree (not by absolute paths, as CMake's own unity
# build would): a batch then reads the same in every checkout, and the
# compiler cache still shares its object between them. A file that cannot
# share a batch sets SKIP_UNITY_BUILD_INCLUSION, as it would for CMake's
# unity build; files with compile definitions or options of their own are
# compiled apart too. Other builds compile every file apart.
option(JW_UNITY_BUILD "Compile the files of a target a few together" ${JW_SANITIZE})
set(JW_UNITY_BATCH_SIZE 8)

# jw_unity_build(<target>)
# Batches the target's files once its folder's list has been read, so that
# the properties set after the target was made count.
function(jw_unity_build target)
  if(NOT JW_UNITY_BUILD)
    return()
  endif()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL jw_write_unity_batches [[${target}]])")
endfunction()

function(jw_write_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  set(kept "")
  set(batch "")
  set(count 0)
  set(number 0)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}")
  foreach(source IN LISTS sources)
    set(apart ON)
    if(source MATCHES "\\.cpp$" AND NOT source MATCHES "\\$<")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
                 OUTPUT_VARIABLE path)
      file(RELATIVE_PATH name "${PROJECT_SOURCE_DIR}" "${path}")
      get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(generated ${source} GENERATED)
      get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
      get_source_file_property(options ${source} COMPILE_OPTIONS)
      get_source_file_property(flags ${source} COMPILE_FLAGS)
      if(NOT name MATCHES "^\\.\\./" AND NOT skip AND NOT generated AND NOT definitions AND NOT options
         AND NOT flags)
        set(apart OFF)
      endif()
    endif()
    if(apart)
      list(APPEND kept "${source}")
      continue()
    endif()
    string(APPEND batch "#include \"${name}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL JW_UNITY_BATCH_SIZE)
      jw_write_if_changed("${folder}/${number}.cpp" "${batch}")
      list(APPEND kept "${folder}/${number}.cpp")
      math(EXPR number "${number} + 1")
      set(batch "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    jw_write_if_changed("${folder}/${number}.cpp" "${batch}")
    list(APPEND kept "${folder}/${number}.cpp")
  endif()
  # Batches left from a longer list would only mislead a reader.
  file(GLOB written "${folder}/*.cpp")
  foreach(file IN LISTS written)
    if(NOT file IN_LIST kept)
      file(REMOVE "${file}")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
endfunction()

# A batch written again unchanged would have every file in it compiled
# again.
function(jw_write_if_changed file text)
  set(old "")
  if(EXISTS "${file}")
    file(READ "${file}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${file}" "${text}")
  endif()
endfunction()

# jw_subsystem(<target> [SOURCES ...] [DEPENDS ...] [PRIVATE_DEPENDS ...])
# One library per subsystem folder. Without sources it is an interface
# library that only records where the subsystem stands in the layering.
function(jw_subsystem target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${target} ${JW_SUBSYSTEM_KIND} ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${JW_WARNINGS} ${JW_FUZZ_COVERAGE})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
    jw_unity_build(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# ctest's slots: test.sh runs ctest with two slots a core. A test program
# that keeps its core busy (the GoogleTest programs, the benchmarks) takes
# two; a desktop test takes one, for it spends about half its time waiting
# on its X server and window manager, so two of them share a core.
set(JW_BUSY_TEST_SLOTS 2)

# A test program's files are compiled eight together too (CMake's unity
# build): a test file is small, and parsing the headers it includes took
# most of its compile. Names a test file keeps to itself stay in an
# unnamed namespace; a file whose names meet those of another file of its
# program sets SKIP_UNITY_BUILD_INCLUSION.
function(jw_test_unity_build target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${JW_UNITY_BUILD}
                                             UNITY_BUILD_BATCH_SIZE ${JW_UNITY_BATCH_SIZE})
endfunction()

# jw_tests(<target> SOURCES ... DEPENDS ... [SHARDS n] [ENVIRONMENT VAR=value...])
# A GoogleTest executable. ctest runs its cases in n processes (GoogleTest's
# shards, one unless said), not in a process each: starting a sanitised
# program costs more than most cases take. The output names a failing
# case; `<target> --gtest_filter=<case>` runs it alone. ENVIRONMENT adds
# variables for its runs (paths of programs it starts, say).
function(jw_tests target)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPENDS;ENVIRONMENT" ${ARGN})
  if(JW_FUZZ)
    # Declared, so that folders can still name it, but never built.
    add_executable(${target} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${JW_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} GTest::gmock GTest::gtest_main)
  jw_use_test_pch(${target})
  jw_test_unity_build(${target})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  # Window tests run on Qt's offscreen platform, and a box or dialog that
  # nothing answers ends its case after 30 s instead of waiting for a
  # person. Paths reach the tests here, at run time, never as compile
  # definitions: an object file that names the checkout misses the
  # compiler cache of every other checkout.
  set(environment "JWDW_DATA_DIR=${PROJECT_SOURCE_DIR}/data" "QT_QPA_PLATFORM=offscreen"
                  "JWDW_UNANSWERED_LIMIT=30" "GTEST_TOTAL_SHARDS=${ARG_SHARDS}"
                  "JW_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${ARG_ENVIRONMENT})
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(name ${target})
    if(ARG_SHARDS GREATER 1)
      set(name ${target}.${shard})
    endif()
    add_test(NAME ${name} COMMAND ${target})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment};GTEST_SHARD_INDEX=${shard}"
                                            TIMEOUT 900 PROCESSORS ${JW_BUSY_TEST_SLOTS})
  endforeach()
endfunction()

# jw_fuzzer(<target> SOURCES ... [DEPENDS ...])
# A libFuzzer target of the fuzz build (clang, JW_FUZZ) or of the clang
# test build (JW_FUZZ_TARGETS), run by scripts/fuzz.sh.
function(jw_fuzzer target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${JW_FUZZ_COVERAGE})
  if(ARG_DEPENDS)
    target_link_libraries(${target} PRIVATE ${ARG_DEPENDS})
  endif()
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
endfunction()

# jw_benchmark(<target> SOURCES ... DEPENDS ...)
# Benchmarks are built everywhere; ctest runs each once, briefly, so that
# they keep working. Their numbers only mean something in a release build.
function(jw_benchmark target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(JW_FUZZ)
    add_executable(${target} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${JW_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
  add_test(NAME ${target}.smoke COMMAND ${target} --benchmark_min_time=0.001)
  set_tests_properties(${target}.smoke PROPERTIES LABELS benchmark TIMEOUT 300
                       PROCESSORS ${JW_BUSY_TEST_SLOTS}
                       ENVIRONMENT "JWDW_DATA_DIR=${PROJECT_SOURCE_DIR}/data;JW_BENCH_SMOKE=1")
endfunction()

# jw_desktop_tests(<target> SOURCES ... DEPENDS ...)
# Tests that need a real X server under a real window manager
# (platform/ui/tests/desktop.h): on Qt's xcb platform, each test in a
# process of its own that starts its own Xvfb and openbox.
function(jw_desktop_tests target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(JW_FUZZ)
    add_executable(${target} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${JW_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} GTest::gmock GTest::gtest_main)
  jw_use_test_pch(${target})
  jw_test_unity_build(${target})
  # The X keyboard library hands strings without an ending zero to strndup,
  # which the strict string checks take for overflows; the session bus
  # client that Qt's X11 platform loads keeps some memory to the end.
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/desktop_lsan.supp;JWDW_UNANSWERED_LIMIT=30")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES ENVIRONMENT "JWDW_DATA_DIR=${PROJECT_SOURCE_DIR}/data"
                                  TIMEOUT 300 LABELS desktop)
endfunction()
