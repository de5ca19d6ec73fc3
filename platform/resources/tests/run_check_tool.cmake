# Runs the bundle compiler's code check as the build runs it, on fixture
# sources whose English side lacks text 7 while the code uses it. The check
# must fail and name both places.
# Run as: cmake -DTOOL=<jw_rescomp> -DFIXTURES=<fixtures> -DSTAMP=<file> -P run_check_tool.cmake
file(REMOVE "${STAMP}")
execute_process(
  COMMAND "${TOOL}" check "${FIXTURES}/check" "${FIXTURES}/check/code" "${STAMP}" src
  RESULT_VARIABLE result
  ERROR_VARIABLE errors
)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed although text 7 has no English version")
endif()
foreach(expected
    "check/ko/texts.txt:2: text 7 has no English version"
    "src/uses.cpp:3: text 7 is used here but missing in English")
  string(FIND "${errors}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${expected}\" in:\n${errors}")
  endif()
endforeach()
foreach(unexpected "uses.cpp:2" "ignored.cpp")
  string(FIND "${errors}" "${unexpected}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "unexpected \"${unexpected}\" in:\n${errors}")
  endif()
endforeach()
if(EXISTS "${STAMP}")
  message(FATAL_ERROR "the check left its stamp although it failed")
endif()
