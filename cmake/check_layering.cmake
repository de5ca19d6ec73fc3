# Fails when a source file outside platform/ includes a system library
# header: above the platform layer only the C++ standard library (and the
# test and benchmark frameworks) may be included with angle brackets.
# Run as: cmake -DROOT=<source tree> -P check_layering.cmake
file(GLOB_RECURSE sources RELATIVE "${ROOT}"
     "${ROOT}/*.h" "${ROOT}/*.hpp" "${ROOT}/*.cpp" "${ROOT}/*.inc")
set(violations "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(platform|build)/")
    continue()
  endif()
  file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
    if(header MATCHES "^(gtest|gmock|benchmark)/")
      continue()
    endif()
    if(header MATCHES "[./]")
      list(APPEND violations "${source}: <${header}>")
    endif()
  endforeach()
endforeach()
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "System headers outside platform/:\n  ${text}")
endif()
