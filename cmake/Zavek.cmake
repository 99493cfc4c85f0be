# One static library per area: every .cpp of the area's folder (not its
# subfolders, which are areas of their own, except the SUBDIRS named: the
# area's own files grouped in folders). DEPS are the targets below it that its
# headers expose to its users (PUBLIC); PRIVATE_DEPS serve its sources alone,
# outside libraries above all. What an area may link at all is the layering
# table's (cmake/Layering.txt), checked at the end of configuring.
function(zavek_area_library name)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS;SUBDIRS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS A_SUBDIRS)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  if(NOT srcs)
    # An area whose first sources have not landed yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${ZAVEK_UNITY} UNITY_BUILD_BATCH_SIZE 8)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# The tests of one area: every .cpp in tests/<area> goes into one executable,
# whose every process runs in a program folder of its own (tests/TestMain.cpp,
# or the library MAIN names). RUN_ENV: variables every process of the tests,
# the listing included, runs with ("QT_FONT_DPI=96" ...). LIVE_FILTER names
# (as a GoogleTest filter) the tests that need a service the test run
# starts, a live database for one; they get LIVE_PROPERTIES besides (the
# fixture they require, their label). TIMEOUT: the seconds after which the
# test command fails a test of the area instead of waiting for it (one that
# deadlocks would otherwise hang the whole run). SUBDIRS: folders of
# tests/<area> whose tests go into the same executable.
function(zavek_area_tests area)
  cmake_parse_arguments(A "" "MAIN;LIVE_FILTER;TIMEOUT" "DEPS;RUN_ENV;LIVE_PROPERTIES;SUBDIRS" ${ARGN})
  if(NOT A_MAIN)
    set(A_MAIN zavek_test_main)
  endif()
  if(NOT ZAVEK_BUILD_TESTS)
    return()
  endif()
  string(REPLACE "/" "_" tname "test_${area}")
  set(globs ${CMAKE_SOURCE_DIR}/tests/${area}/*.cpp)
  foreach(sub IN LISTS A_SUBDIRS)
    list(APPEND globs ${CMAKE_SOURCE_DIR}/tests/${area}/${sub}/*.cpp)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  if(NOT srcs)
    return()
  endif()
  add_executable(${tname} ${srcs})
  target_include_directories(${tname} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${tname} PRIVATE ZAVEK_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  target_link_libraries(${tname} PRIVATE ${A_DEPS} ${A_MAIN})
  target_compile_options(${tname} PRIVATE ${ZAVEK_TEST_COMPILE_OPTIONS})
  if(A_RUN_ENV)
    # The test command starts each process through env, so that the listing
    # and every test see the same variables.
    set_target_properties(${tname} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${A_RUN_ENV}")
  endif()
  # Batched like the libraries (ZAVEK_UNITY). A test file that opens a
  # namespace for the whole file ("using namespace" at its top level) would
  # open it for the files batched after it too, so it is compiled on its own.
  set_target_properties(${tname} PROPERTIES UNITY_BUILD ${ZAVEK_UNITY} UNITY_BUILD_BATCH_SIZE 8)
  foreach(src IN LISTS srcs)
    file(STRINGS ${src} opens REGEX "^using namespace ")
    list(FILTER opens EXCLUDE REGEX "_literals;")
    if(opens)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  set(properties ENVIRONMENT "ZAVEK_TEST_DATA_DIR=${CMAKE_SOURCE_DIR}/tests/data")
  if(A_TIMEOUT)
    list(APPEND properties TIMEOUT ${A_TIMEOUT})
  endif()
  if(A_LIVE_FILTER)
    gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
                         TEST_FILTER "-${A_LIVE_FILTER}" PROPERTIES ${properties})
    gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
                         TEST_FILTER "${A_LIVE_FILTER}" PROPERTIES ${properties} ${A_LIVE_PROPERTIES})
  else()
    gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
                         PROPERTIES ${properties})
  endif()
endfunction()

# The benchmarks of one area: every .cpp in bench/<area> goes into one executable.
function(zavek_area_bench area)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  if(NOT ZAVEK_BUILD_BENCH)
    return()
  endif()
  string(REPLACE "/" "_" bname "bench_${area}")
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/${area}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${bname} ${srcs})
  target_include_directories(${bname} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(${bname} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# The configure step keeps the build graph to the layering table
# (cmake/Layering.txt, also read by the layering test): every target made in
# an area's folder may link only targets of the areas that area may use.
# Outside libraries (imported targets, plain library names) are not areas.
function(zavek_check_layering)
  set(table ${CMAKE_SOURCE_DIR}/cmake/Layering.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} rows)
  set(section "")
  set(areas "")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "#.*" "" row "${row}")
    string(STRIP "${row}" row)
    if(row MATCHES "^\\[")
      set(section "${row}")
    elseif(section STREQUAL "[arrows]" AND row MATCHES "^([^:]+):(.*)$")
      string(STRIP "${CMAKE_MATCH_1}" area)
      string(STRIP "${CMAKE_MATCH_2}" uses)
      separate_arguments(uses UNIX_COMMAND "${uses}")
      list(APPEND areas ${area})
      set(uses_${area} ${uses})
    endif()
  endforeach()

  # Every target of every folder, with the folders below it.
  set(targets "")
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(t DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND targets ${t})
    list(APPEND dirs ${sub})
  endwhile()

  foreach(target IN LISTS targets)
    _zavek_area_of_target(${target} "${areas}" area)
    if(NOT area)
      continue()
    endif()
    # The areas this one may use: its arrows, followed step by step.
    set(reach "")
    set(todo ${uses_${area}})
    while(todo)
      list(POP_FRONT todo a)
      if(NOT a IN_LIST reach)
        list(APPEND reach ${a})
        list(APPEND todo ${uses_${a}})
      endif()
    endwhile()
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(ilinks ${target} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS links ilinks)
      if(NOT TARGET "${dep}")
        continue()
      endif()
      _zavek_area_of_target(${dep} "${areas}" dep_area)
      if(dep_area AND NOT dep_area STREQUAL area AND NOT dep_area IN_LIST reach)
        message(FATAL_ERROR "${target} (${area}) links ${dep} (${dep_area}), but the arrow ${area} -> ${dep_area} "
                            "is not in cmake/Layering.txt")
      endif()
    endforeach()
  endforeach()
endfunction()

# The area of a target: the longest area of the table that holds the folder
# the target is made in; empty for outside libraries and top-level targets.
function(_zavek_area_of_target target areas out)
  set(${out} "" PARENT_SCOPE)
  get_target_property(imported ${target} IMPORTED)
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(imported OR aliased)
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  set(best "")
  foreach(a IN LISTS areas)
    string(LENGTH "${a}" n)
    string(LENGTH "${best}" m)
    if((rel STREQUAL a OR rel MATCHES "^${a}/") AND n GREATER m)
      set(best ${a})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()
