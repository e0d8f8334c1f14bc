# Shared build helpers.

# The warning flags of our own targets (third-party code keeps its own). With TOLVANE_WERROR (the
# project's own builds) a warning fails the build, so that none creeps in unnoticed.
set(TOLVANE_WARNINGS -Wall -Wextra)
if(TOLVANE_WERROR)
  list(APPEND TOLVANE_WARNINGS -Werror)
endif()

# Adds every CMakeLists.txt-bearing folder directly below `dir`.
function(tolvane_add_child_dirs dir)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# tolvane_library(NAME DIRS dir... LIBS lib...): a static library of every .cpp in the folders.
function(tolvane_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(d IN LISTS ARG_DIRS)
    file(GLOB s CONFIGURE_DEPENDS "${d}/*.cpp")
    list(APPEND sources ${s})
  endforeach()
  if(NOT sources)
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp" "")
    set(sources "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_compile_options(${name} PRIVATE ${TOLVANE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# tolvane_layer_link_check(LIB): a program built with every object of LIB, linked against only
# the libraries LIB links, so that a call from LIB into a layer above it (which a static
# library alone never resolves) fails the build. The program is never run.
function(tolvane_layer_link_check lib)
  set(main "${CMAKE_CURRENT_BINARY_DIR}/${lib}_link_check.cpp")
  if(NOT EXISTS "${main}")
    file(WRITE "${main}" "int main() { return 0; }\n")
  endif()
  add_executable(${lib}_link_check "${main}")
  target_link_libraries(${lib}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
endfunction()

# tolvane_test(NAME SOURCES f... LIBS l... [DISPLAY] [WM] [TIMEOUT s]): a GoogleTest program
# under ctest. DISPLAY runs it inside its own Xvfb; WM adds openbox as window manager. LOADS
# marks a test that loads the machine on purpose (threads that spin): it runs alone, so that
# its load neither starves a test beside it nor adds to another's on a small machine.
function(tolvane_test name)
  cmake_parse_arguments(ARG "DISPLAY;WM;LOADS" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TOLVANE_WARNINGS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set(cmd $<TARGET_FILE:${name}>)
  if(ARG_WM)
    set(cmd "${PROJECT_SOURCE_DIR}/tests/with-xvfb.sh" --wm ${cmd})
  elseif(ARG_DISPLAY)
    set(cmd "${PROJECT_SOURCE_DIR}/tests/with-xvfb.sh" ${cmd})
  endif()
  add_test(NAME ${name} COMMAND ${cmd})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "ALSOFT_DRIVERS=null;TOLVANE_BUILD_DIR=${PROJECT_BINARY_DIR};TOLVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(ARG_LOADS)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()
