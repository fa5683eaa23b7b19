# The window (`play`) and screenshot (`shot`) commands of forgeline, on the renderer. Included
# from app/CMakeLists.txt when forgeline_render exists.
target_sources(forgeline PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frontend_cli.cpp ${CMAKE_CURRENT_LIST_DIR}/frontend_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_command.cpp ${CMAKE_CURRENT_LIST_DIR}/play_input.cpp ${CMAKE_CURRENT_LIST_DIR}/shot_command.cpp)
target_link_libraries(forgeline PRIVATE forgeline_render)
add_dependencies(forgeline font_atlas)
