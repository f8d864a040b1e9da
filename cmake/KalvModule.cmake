# kalv_core_library(NAME SOURCES... DEPS ...)
#   A static library of the core. The core never links Qt: a Qt include in it fails to build.
function(kalv_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# kalv_test(NAME SOURCES... DEPS ... [QT])
#   One GoogleTest executable, registered with CTest. Tests are listed when CTest runs them,
#   so a Qt test never needs a display at build time.
function(kalv_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} kalv_testsupport GTest::gtest)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE kalv_testsupport_qt)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "KALV_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               ENVIRONMENT_MODIFICATION "KALV_BINARY_DIR=set:${PROJECT_BINARY_DIR}")
endfunction()
