# kestravo_add_library(<name> SOURCES <files...> [LINKS <libraries...>] [QT])
# kestravo_add_program(<name> SOURCES <files...> [LINKS <libraries...>] [QT])
#
# The library (or program) of one folder: its sources and the libraries below it that it may use,
# nothing more. QT marks a target whose sources may declare Qt objects, so it gets moc.
#
# Each target reaches headers through an include root of its own that holds only its folder
# (build/include/<name>/codec/... for codec/), and gets the roots of what it links, so a header of
# a layer above is not found and an include from above fails to compile. Each library also gets a
# layer check, a program that links every object of the library with only those libraries; a
# call into a layer above has no definition there, so a reach upward fails the build. (The fuzz
# build instruments the objects for a fuzzer that only the fuzz targets link, so it makes no
# checks.)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layer_check.cpp CONTENT "int main() { return 0; }\n")

# Fills the include root of target with links to the headers and subfolders of the current source
# folder, under the folder's path from the source root. A subfolder with a CMakeLists.txt of its
# own is another target's and stays out. A header added later changes the glob, and the build
# then configures again.
function(_kestravo_include_root target visibility)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(entry IN LISTS entries)
    set(path ${CMAKE_CURRENT_SOURCE_DIR}/${entry})
    if(IS_DIRECTORY ${path})
      if(EXISTS ${path}/CMakeLists.txt)
        continue()
      endif()
    elseif(NOT entry MATCHES "\\.h$")
      continue()
    endif()
    file(CREATE_LINK ${path} ${root}/${folder}/${entry} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${visibility} $<BUILD_INTERFACE:${root}>)
endfunction()

function(kestravo_add_library name)
  cmake_parse_arguments(L "QT" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  _kestravo_include_root(${name} PUBLIC)
  target_link_libraries(${name} PUBLIC ${L_LINKS})
  set_target_properties(${name} PROPERTIES AUTOMOC ${L_QT})
  kestravo_set_warnings(${name})
  if(NOT KESTRAVO_BUILD_FUZZ)
    add_executable(${name}_layer_check ${CMAKE_BINARY_DIR}/layer_check.cpp)
    target_link_libraries(${name}_layer_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
    set_target_properties(${name}_layer_check PROPERTIES
                          RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_checks)
  endif()
endfunction()

function(kestravo_add_program name)
  cmake_parse_arguments(P "QT" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  _kestravo_include_root(${name} PRIVATE)
  target_link_libraries(${name} PRIVATE ${P_LINKS})
  set_target_properties(${name} PROPERTIES AUTOMOC ${P_QT})
  kestravo_set_warnings(${name})
  # A program without Qt carries its own copy of the C++ runtime: the loader then maps and
  # relocates only the C library, which halves the start of a program that converts one small
  # file. A program with Qt shares the system's C++ runtime with Qt, and sanitizer builds keep the
  # runtime their checks hook into.
  if(NOT P_QT AND NOT KESTRAVO_SANITIZE AND NOT KESTRAVO_BUILD_FUZZ)
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc LINKER:-O1,--as-needed)
  endif()
endfunction()
