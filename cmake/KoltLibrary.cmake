# The layer list (cmake/layers.txt) is the one place that says which libraries there are, where
# they live and what each may use. kolt_read_layers() loads it into variables of the caller:
# KOLT_LAYER_NAMES in order, KOLT_LAYER_FOLDER_<name> and KOLT_LAYER_USES_<name>.
macro(kolt_read_layers)
  file(STRINGS "${CMAKE_SOURCE_DIR}/cmake/layers.txt" _kolt_layer_lines)
  set(KOLT_LAYER_NAMES "")
  foreach(_line IN LISTS _kolt_layer_lines)
    string(REGEX REPLACE "#.*" "" _line "${_line}")
    string(STRIP "${_line}" _line)
    if(_line STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" _fields "${_line}")
    list(POP_FRONT _fields _name _folder)
    list(APPEND KOLT_LAYER_NAMES ${_name})
    set(KOLT_LAYER_FOLDER_${_name} ${_folder})
    set(KOLT_LAYER_USES_${_name} ${_fields})
  endforeach()
endmacro()

# The existing kolt_ targets of the libraries that <name> uses directly. A library still to come
# stands for what it will use, so code above it links what it reaches through it.
function(kolt_layer_links name out)
  set(links "")
  foreach(dep IN LISTS KOLT_LAYER_USES_${name})
    if(TARGET kolt_${dep})
      list(APPEND links kolt_${dep})
    else()
      kolt_layer_links(${dep} inner)
      list(APPEND links ${inner})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES links)
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# kolt_library(<name> [QT])
# The library kolt_<name> of the calling folder: every .cpp below it except in the folders of
# other libraries, linked to what the layer list says it uses. QT turns on the meta-object
# compiler. Outside packages are linked by the caller.
function(kolt_library name)
  cmake_parse_arguments(ARG "QT" "" "" ${ARGN})
  set(target kolt_${name})
  set(folder ${KOLT_LAYER_FOLDER_${name}})
  if(NOT folder)
    message(FATAL_ERROR "${target}: no line for '${name}' in cmake/layers.txt")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/${folder}/*.cpp" "${CMAKE_SOURCE_DIR}/${folder}/*.c")
  foreach(other IN LISTS KOLT_LAYER_NAMES)
    set(inner ${KOLT_LAYER_FOLDER_${other}})
    string(FIND "${inner}" "${folder}/" at)
    if(at EQUAL 0)
      list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${inner}/")
    endif()
  endforeach()
  if(NOT sources)
    # A folder whose code has not landed yet still gives a library to link against.
    set(sources "${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp")
    file(WRITE "${sources}" "")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  kolt_layer_links(${name} links)
  target_link_libraries(${target} PUBLIC ${links})
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC collects its garbage from 128 MB on; optimising a batch of library sources needs about
    # 1 GB, and collecting below that costs about a tenth of the compile. (Unoptimised test batches
    # gain nothing.)
    target_compile_options(${target} PRIVATE "SHELL:--param ggc-min-heapsize=1048576")
  endif()
  # A library linked to Qt, itself or through one it uses, compiles with Qt's flags.
  kolt_links_qt(${target} "${ARG_QT}" ${links})
  if(ARG_QT)
    kolt_speed_up_build(${target} QT)
  else()
    kolt_speed_up_build(${target})
  endif()
  set_property(GLOBAL APPEND PROPERTY KOLT_LIBRARIES ${target})
endfunction()

# kolt_links_qt(<target> <own> <links>...): records <target> as compiled with Qt's flags when <own>
# is true or one of <links> is.
function(kolt_links_qt target own)
  get_property(qt_targets GLOBAL PROPERTY KOLT_QT_TARGETS)
  set(uses_qt ${own})
  foreach(link IN LISTS ARGN)
    if(link IN_LIST qt_targets)
      set(uses_qt ON)
    endif()
  endforeach()
  if(uses_qt)
    set_property(GLOBAL APPEND PROPERTY KOLT_QT_TARGETS ${target})
  endif()
endfunction()

# Writes every library's kolt_ link lines to <file>, one "library: links..." line each, for the
# layer check.
function(kolt_write_library_links file)
  get_property(libraries GLOBAL PROPERTY KOLT_LIBRARIES)
  set(text "")
  foreach(target IN LISTS libraries)
    get_target_property(links ${target} LINK_LIBRARIES)
    set(kolt_links "")
    foreach(link IN LISTS links)
      if(link MATCHES "^kolt_")
        list(APPEND kolt_links ${link})
      endif()
    endforeach()
    list(JOIN kolt_links " " joined)
    string(APPEND text "${target}: ${joined}\n")
  endforeach()
  file(WRITE "${file}" "${text}")
endfunction()

# Build speed on small machines: sources compile in unity batches, and the standard headers (with
# Qt's or the test framework's where the target uses them) are precompiled once for each kind of
# target (library or test, with Qt's flags or without) and shared by every target of that kind. In a
# batch, files share one translation unit: helpers in anonymous namespaces need distinct names, and
# a file that cannot share (conflicting system headers) sets SKIP_UNITY_BUILD_INCLUSION.
function(kolt_speed_up_build target)
  cmake_parse_arguments(ARG "QT;TEST" "" "" ${ARGN})
  if(KOLT_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KOLT_UNITY_BATCH})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # In a batch every file but the first counts as a header to GCC, so a class of a file's own
      # anonymous namespace used by another of its classes would be reported.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  if(KOLT_PRECOMPILED_HEADERS)
    get_property(qt_targets GLOBAL PROPERTY KOLT_QT_TARGETS)
    set(kind lib)
    if(ARG_TEST)
      set(kind test)
    endif()
    if(target IN_LIST qt_targets)
      string(APPEND kind _qt)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      kolt_shared_pch(${kind})
      target_precompile_headers(${target} REUSE_FROM kolt_pch_${kind})
    else()
      # clang takes a precompiled header only where the command line matches it exactly (threads,
      # every definition), so each target builds its own.
      kolt_pch_headers(${kind} headers)
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
  endif()
endfunction()

# kolt_pch_headers(<kind> <out>): the headers precompiled for targets of <kind>.
function(kolt_pch_headers kind out)
  set(headers <algorithm> <cstdint> <cstring> <functional> <map> <memory> <string> <vector>)
  if(kind MATCHES "_qt$")
    # The Qt headers most files use; all of QtWidgets would cost more to precompile and load
    # than it saves.
    list(APPEND headers <QApplication> <QWidget> <QKeyEvent> <QMouseEvent> <QTimer> <QLineEdit>
         <QComboBox> <QLabel> <QPainter>)
  endif()
  if(kind MATCHES "^test")
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# kolt_shared_pch(<kind>): the target kolt_pch_<kind> that builds the precompiled header every
# target of <kind> (lib, lib_qt, test, test_qt) uses. It is compiled with the flags those targets
# share and none of one target's own definitions, so that no target sees another's macros; GCC
# checks the rest, and with -Winvalid-pch a header that does not fit fails the build.
function(kolt_shared_pch kind)
  set(holder kolt_pch_${kind})
  if(TARGET ${holder})
    return()
  endif()
  set(source "${CMAKE_BINARY_DIR}/${holder}.cpp")
  if(NOT EXISTS "${source}")
    file(WRITE "${source}" "")
  endif()
  add_library(${holder} OBJECT "${source}")
  kolt_pch_headers(${kind} headers)
  if(kind MATCHES "_qt$")
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    target_link_libraries(${holder} PRIVATE Qt6::Widgets)
  endif()
  if(kind MATCHES "^test")
    target_link_libraries(${holder} PRIVATE GTest::gtest GTest::gmock)
    if(KOLT_SANITIZE)
      target_compile_options(${holder} PRIVATE -O0 -g0)
    endif()
  endif()
  target_precompile_headers(${holder} PRIVATE ${headers})
endfunction()

# kolt_test_folder(<folder> [DEPS <libs>...] [QT])
# All tests of one folder build into one executable; each test registers as <folder>.<Suite>.<Test>.
function(kolt_test_folder folder)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name ${folder})
  set(target test_${name})
  # The leak suppressions must be linked into every test program, not pulled from a library.
  add_executable(${target} ${sources} "${CMAKE_SOURCE_DIR}/tests/support/LeakSuppressions.cpp"
                            "${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp")
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  target_link_libraries(${target} PRIVATE kolt_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  kolt_links_qt(${target} "${ARG_QT}" ${ARG_DEPS})
  # Loading only the shared libraries the code calls (not every module a package's link line
  # names) keeps each start of a test program short.
  target_link_options(${target} PRIVATE LINKER:--as-needed)
  # Linked at a fixed address, a test process does not relocate the sanitizers' large data
  # sections at each start.
  target_link_options(${target} PRIVATE -no-pie)
  if(ARG_QT)
    kolt_speed_up_build(${target} TEST QT)
  else()
    kolt_speed_up_build(${target} TEST)
  endif()
  if(KOLT_SANITIZE)
    # Test bodies run once; optimising the macro-heavy test code costs most of the build's time, and
    # its line tables a sixth of the rest (failures name their lines themselves; the libraries
    # keep theirs for the sanitizers' reports).
    target_compile_options(${target} PRIVATE -O0 -g0)
  endif()
  target_compile_definitions(${target} PRIVATE
    KOLT_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${folder}/data"
    KOLT_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  kolt_test_program(${target} "${folder}" "QT_QPA_PLATFORM=offscreen;KOLT_RESOURCE_DIR=${KOLT_RESOURCE_DIR}")
endfunction()

# kolt_test_program(<target> <name> <environment>)
# Registers the program as the CTest test <name>, which runs all its tests in one process; the
# program's tests are listed once it is linked, and their number is the test's cost.
function(kolt_test_program target name environment)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  string(REPLACE ";" "|" packed "${environment}")
  add_custom_command(
    TARGET ${target} POST_BUILD
    BYPRODUCTS "${base}_tests.cmake"
    COMMAND "${CMAKE_COMMAND}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_NAME=${name}"
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "TEST_ENVIRONMENT=${packed}"
            -D "CTEST_FILE=${base}_tests.cmake"
            -D "DISCOVERY_TIMEOUT=60"
            -P "${CMAKE_SOURCE_DIR}/cmake/KoltTestProgram.cmake"
    VERBATIM)
  file(WRITE "${base}_include.cmake"
    "if(EXISTS \"${base}_tests.cmake\")\n"
    "  include(\"${base}_tests.cmake\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
