# kv_add_subdirs(DIR [ONLY names...]): adds every direct subfolder of DIR that
# has a CMakeLists.txt, so that areas add their tests, benchmarks and fuzzers
# without editing a shared list. ONLY limits it to the named subfolders.
function(kv_add_subdirs dir)
  cmake_parse_arguments(S "" "" "ONLY" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${dir}/*")
  list(SORT children)
  foreach(child ${children})
    get_filename_component(name "${child}" NAME)
    if(S_ONLY AND NOT name IN_LIST S_ONLY)
      continue()
    endif()
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()
