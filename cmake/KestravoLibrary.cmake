# kestravo_add_library(<name> SOURCES <files...> [USES <layers...>] [PASSES <layers...>] [QT])
# kestravo_add_program(<name> SOURCES <files...> [USES <layers...>] [QT])
#
# The library (or program) of one folder: its sources and, declared once, the layers below it that
# it may use. A layer is one of our libraries or an outside one (Qt6::Widgets, acl, rt). USES names
# the layers that its .cpp files use, PASSES those that its headers include as well: their users
# need them too, so a library passes them on. Links and include roots follow from these two lists
# alone, and the layer test reads them (build/<preset>/layers.txt). QT marks a target whose sources
# may declare Qt objects, so it gets moc; a target may include Qt headers only when it declares a
# Qt library itself.
#
# Each target reaches headers through an include root of its own that holds only its folder
# (build/include/<name>/codec/... for codec/), and gets the roots of the layers it declares and of
# what they pass on, nothing more, so the header of a layer that it does not declare is not found
# and the include fails to compile. What a declared layer passes on must be declared too (the
# configure step says so otherwise): a header of codec includes one of platform/files, so a user of
# codec uses platform/files and says so. Each library also gets a layer check, a program that
# links every object of the library with only those libraries; a call into a layer it does not
# declare has no definition there, so a reach upward fails the build. (The fuzz build instruments
# the objects for a fuzzer that only the fuzz targets link, so it makes no checks.)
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

# Checks and records the layers that target declares: every layer that a declared library passes
# on is declared too, and the layer test gets a line "target|folder|kind|qt|uses|passes|sources"
# (qt: whether it may include Qt headers; the layers as our libraries' names; the sources as given).
function(_kestravo_declare_layers target kind sources uses passes)
  set(declared ${uses} ${passes})
  set(qt no)
  foreach(layer IN LISTS declared)
    if(layer MATCHES "^Qt6::")
      set(qt yes)
    endif()
    if(NOT layer MATCHES "^kestravo_")
      continue()
    endif()
    if(NOT TARGET ${layer})
      message(FATAL_ERROR "${target} declares ${layer}, which is not defined before it")
    endif()
    get_target_property(passed ${layer} KESTRAVO_PASSES_ALL)
    foreach(other IN LISTS passed)
      if(NOT other IN_LIST declared)
        message(FATAL_ERROR "${target} uses ${layer}, whose headers include ${other}: "
                            "declare ${other} too")
      endif()
    endforeach()
  endforeach()
  if(kind STREQUAL "library")
    # What a user of target gets with it: the layers it passes on and what they pass on.
    set(all)
    foreach(layer IN LISTS passes)
      if(layer MATCHES "^kestravo_")
        get_target_property(passed ${layer} KESTRAVO_PASSES_ALL)
        list(APPEND all ${layer} ${passed})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES all)
    set_target_properties(${target} PROPERTIES KESTRAVO_PASSES_ALL "${all}")
  endif()
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  list(FILTER uses INCLUDE REGEX "^kestravo_")
  list(FILTER passes INCLUDE REGEX "^kestravo_")
  list(JOIN uses " " uses)
  list(JOIN passes " " passes)
  list(JOIN sources " " sources)
  set_property(GLOBAL APPEND PROPERTY KESTRAVO_LAYERS
               "${target}|${folder}|${kind}|${qt}|${uses}|${passes}|${sources}")
endfunction()

# Writes the declarations of every library and program for the layer test.
function(kestravo_write_layers file)
  get_property(lines GLOBAL PROPERTY KESTRAVO_LAYERS)
  list(JOIN lines "\n" text)
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}\n")
endfunction()

function(kestravo_add_library name)
  cmake_parse_arguments(L "QT" "" "SOURCES;USES;PASSES" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  _kestravo_include_root(${name} PUBLIC)
  _kestravo_declare_layers(${name} library "${L_SOURCES}" "${L_USES}" "${L_PASSES}")
  target_link_libraries(${name} PUBLIC ${L_PASSES} PRIVATE ${L_USES})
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
  cmake_parse_arguments(P "QT" "" "SOURCES;USES" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  _kestravo_include_root(${name} PRIVATE)
  _kestravo_declare_layers(${name} program "${P_SOURCES}" "${P_USES}" "")
  target_link_libraries(${name} PRIVATE ${P_USES})
  set_target_properties(${name} PROPERTIES AUTOMOC ${P_QT})
  kestravo_set_warnings(${name})
  # A program without Qt carries its own copy of the C++ runtime: the loader then maps and
  # relocates only the C library, which halves the start of a program that converts one small
  # file. A program with Qt (QT) shares the system's C++ runtime with Qt, and sanitizer builds keep
  # the runtime their checks hook into.
  if(NOT P_QT AND NOT KESTRAVO_SANITIZE AND NOT KESTRAVO_BUILD_FUZZ)
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc LINKER:-O1,--as-needed)
  endif()
endfunction()
