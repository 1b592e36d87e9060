# The Configuration and About dialogs, part of the application.
target_sources(kestravo_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/config_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/about_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/build_date.cpp
)

# Only the build date needs the build time; a define on the whole library would rebuild it all
# at every configure.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/build_date.cpp TARGET_DIRECTORY kestravo_app PROPERTIES
  COMPILE_DEFINITIONS KESTRAVO_BUILD_EPOCH=${KESTRAVO_BUILD_EPOCH})
