# kestravo_add_library(<name> SOURCES <files...> [LINKS <libraries...>])
#
# The library of one folder: its sources and the libraries below it that it may use, nothing
# more. Each library also gets a layer check, a program that links every object of the library
# with only those libraries; a call into a layer above has no definition there, so a reach
# upward fails the build. (The fuzz build instruments the objects for a fuzzer that only the
# fuzz targets link, so it makes no checks.)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layer_check.cpp CONTENT "int main() { return 0; }\n")

function(kestravo_add_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LINKS})
  kestravo_set_warnings(${name})
  if(NOT KESTRAVO_BUILD_FUZZ)
    add_executable(${name}_layer_check ${CMAKE_BINARY_DIR}/layer_check.cpp)
    target_link_libraries(${name}_layer_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
    set_target_properties(${name}_layer_check PROPERTIES
                          RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_checks)
  endif()
endfunction()
