# The windowing layer: kestravo_widgets (QtWidgets). Its sources are added here.
add_library(kestravo_widgets STATIC)
target_include_directories(kestravo_widgets PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(kestravo_widgets PUBLIC kestravo_core Qt6::Widgets)
kestravo_set_warnings(kestravo_widgets)
target_sources(kestravo_widgets PRIVATE
  application.cpp
  control.cpp
  dialog.cpp
  dialog_builder.cpp
  edit.cpp
  event_table.cpp
  file_dialog.cpp
  frame_window.cpp
  gauge.cpp
  menu_builder.cpp
  message_box.cpp
  post_message.cpp
  static.cpp
  text.cpp
  window.cpp
)
