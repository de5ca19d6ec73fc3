# The layering check (cmake/check_layering.cmake) runs when the build is
# configured, so that a broken rule stops the build before anything is
# compiled, and again in the build whenever a source changed since.
function(jw_check_layering)
  set(check "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_layering.cmake")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${PROJECT_SOURCE_DIR} -P "${check}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The layering check failed: nothing is built until it passes.")
  endif()

  # The sources the check reads: those of the tree's folders, build trees
  # and hidden folders left out.
  set(sources "")
  file(GLOB entries RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/*")
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^(build|\\.)")
      continue()
    endif()
    file(GLOB_RECURSE found "${PROJECT_SOURCE_DIR}/${entry}/*.h" "${PROJECT_SOURCE_DIR}/${entry}/*.cpp"
         "${PROJECT_SOURCE_DIR}/${entry}/*.inc")
    list(APPEND sources ${found})
  endforeach()
  # The current document's readers' list is read too.
  if(EXISTS "${PROJECT_SOURCE_DIR}/cmake/document_readers.txt")
    list(APPEND sources "${PROJECT_SOURCE_DIR}/cmake/document_readers.txt")
  endif()
  set(stamp "${CMAKE_BINARY_DIR}/layering.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" -DROOT=${PROJECT_SOURCE_DIR} -P "${check}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS "${check}" ${sources}
    COMMENT "Checking the layering"
    VERBATIM)
  add_custom_target(jw_layering ALL DEPENDS "${stamp}")
endfunction()
