# The Configuration and About dialogs and their commands, part of the application.
target_sources(kestravo_app PRIVATE
  config_command.cpp
  about_command.cpp
)
