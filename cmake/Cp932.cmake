# cp932_text(TARGETS <target>... SOURCES <file>...)
# Compiles the string literals of whole targets, or of single sources in the
# current directory, into code page 932 bytes: the games hold their texts and
# file names so, and tests that compare with them must too.
function(cp932_text)
  cmake_parse_arguments(C "" "" "TARGETS;SOURCES" ${ARGN})
  foreach(target IN LISTS C_TARGETS)
    target_compile_options(${target} PRIVATE -fexec-charset=CP932)
  endforeach()
  if(C_SOURCES)
    set_source_files_properties(${C_SOURCES} PROPERTIES COMPILE_OPTIONS -fexec-charset=CP932)
  endif()
endfunction()
