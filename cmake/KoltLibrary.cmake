# kolt_library(<target> [DEPS <libs>...] [EXCLUDE_DIRS <subfolders>...] [QT])
# One static library per folder: every .cpp below the calling folder belongs to it, except the
# subfolders that are libraries of their own. QT turns on the meta-object compiler.
function(kolt_library target)
  cmake_parse_arguments(ARG "QT" "" "DEPS;EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  foreach(dir ${ARG_EXCLUDE_DIRS})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  if(NOT sources)
    # A folder whose code has not landed yet still gives a library to link against.
    set(sources "${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp")
    file(WRITE "${sources}" "")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  set_property(GLOBAL APPEND PROPERTY KOLT_LIBRARIES ${target})
endfunction()

# kolt_test_folder(<folder> [DEPS <libs>...] [QT])
# All tests of one folder build into one executable; each test registers as <folder>.<Suite>.<Test>.
function(kolt_test_folder folder)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(target test_${folder})
  # The leak suppressions must be linked into every test program, not pulled from a library.
  add_executable(${target} ${sources} "${CMAKE_SOURCE_DIR}/tests/support/LeakSuppressions.cpp")
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  target_link_libraries(${target} PRIVATE kolt_test_support ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(KOLT_SANITIZE)
    # Test bodies run once; optimising the macro-heavy test code costs most of the build's time.
    target_compile_options(${target} PRIVATE -O0)
  endif()
  target_compile_definitions(${target} PRIVATE
    KOLT_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${folder}/data"
    KOLT_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  gtest_discover_tests(${target}
    TEST_PREFIX "${folder}."
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KOLT_RESOURCE_DIR=${KOLT_RESOURCE_DIR}")
endfunction()
