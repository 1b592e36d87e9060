# The settings record and its profile file.
target_sources(kestravo_settings PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/settings_profile.cpp
)
