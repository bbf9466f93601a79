# kv_add_subdirs(DIR): adds every direct subfolder of DIR that has a
# CMakeLists.txt, so that areas add their tests, benchmarks and fuzzers
# without editing a shared list.
function(kv_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${dir}/*")
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()
