# kestravo_add_test(NAME <exe> KIND gtest|qtest SOURCES <files...> LIBS <targets...>
#                   [ENVIRONMENT <VAR=value...>] [LABELS <labels...>])
#
# A gtest executable registers each of its tests with CTest. A qtest executable is built with
# the registry main of tests/support; every class registered with KESTRAVO_QTEST(Class) in its
# sources becomes one CTest entry, run on the offscreen platform.
include(GoogleTest)

function(kestravo_add_test)
  cmake_parse_arguments(T "" "NAME;KIND" "SOURCES;LIBS;ENVIRONMENT;LABELS" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE
    KESTRAVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KESTRAVO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  kestravo_set_warnings(${T_NAME})
  set(env ${T_ENVIRONMENT})
  if(T_KIND STREQUAL "gtest")
    find_package(GTest REQUIRED)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    # The discovered tests get their properties as one flat list, so a value must not hold a
    # ";": the labels are joined into one (ctest -L and -LE match them as regular expressions)
    # and a gtest executable may set one environment variable at most.
    list(JOIN T_LABELS "," labels)
    set(props LABELS "${T_NAME},${labels}" TIMEOUT 300)
    list(LENGTH env envCount)
    if(envCount GREATER 1)
      message(FATAL_ERROR "kestravo_add_test: ${T_NAME} sets more than one environment variable")
    elseif(envCount EQUAL 1)
      list(APPEND props ENVIRONMENT "${env}")
    endif()
    gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  elseif(T_KIND STREQUAL "qtest")
    find_package(Qt6 REQUIRED COMPONENTS Test Widgets)
    target_sources(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/qtest_main.cpp)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets)
    set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
    list(APPEND env QT_QPA_PLATFORM=offscreen)
    foreach(src IN LISTS T_SOURCES)
      file(STRINGS ${src} lines REGEX "^KESTRAVO_QTEST\\(")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^KESTRAVO_QTEST\\(([A-Za-z0-9_]+)\\).*" "\\1" cls "${line}")
        add_test(NAME ${T_NAME}.${cls} COMMAND ${T_NAME} --class ${cls})
        set_tests_properties(${T_NAME}.${cls} PROPERTIES
          ENVIRONMENT "${env}" LABELS "${T_NAME};${T_LABELS}" TIMEOUT 300)
      endforeach()
    endforeach()
  else()
    message(FATAL_ERROR "kestravo_add_test: KIND must be gtest or qtest")
  endif()
endfunction()
