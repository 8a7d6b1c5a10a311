# add_game(<target> <FolderName> SOURCES ...)
# Builds <target>_game (the game's code, WinMain included, for tests) and the
# program <target> in ${GAMES_DIR}/<FolderName>/, with the game's pictures/
# folder copied beside it.
function(add_game target folder)
  cmake_parse_arguments(G "" "" "SOURCES" ${ARGN})
  add_library(${target}_game STATIC ${G_SOURCES})
  target_include_directories(${target}_game PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  cp932_text(TARGETS ${target}_game)
  target_link_libraries(${target}_game PUBLIC kit keyhold)

  add_executable(${target} $<TARGET_OBJECTS:kit_entry>)
  target_link_libraries(${target} PRIVATE ${target}_game)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GAMES_DIR}/${folder})

  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/pictures)
    add_custom_target(${target}_pictures ALL
      COMMAND ${CMAKE_COMMAND} -E copy_directory
              ${CMAKE_CURRENT_SOURCE_DIR}/pictures ${GAMES_DIR}/${folder}
      COMMENT "Copying ${folder} pictures")
    add_dependencies(${target} ${target}_pictures)
  endif()
endfunction()
