# The Configuration and About dialogs and their commands, part of the application.
target_sources(kestravo_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/config_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/about_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/about_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/build_date.cpp
)
