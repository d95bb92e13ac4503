# netprops_module(NAME DIR dir [DEPS ...] [RECURSE])
# One static library per source folder. Sources are picked up by glob so that a
# new file needs no edit here; CONFIGURE_DEPENDS re-runs the glob on each build.
function(netprops_module name)
  cmake_parse_arguments(M "RECURSE" "DIR" "DEPS" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(M_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  endif()
  if(NOT srcs)
    # A folder with headers only so far: keep the target so others may link it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
    if(M_DEPS)
      target_link_libraries(${name} INTERFACE ${M_DEPS})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
  if(M_DEPS)
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  endif()
  netprops_warnings(${name})
endfunction()

# Warnings for our own code; third-party headers come in as SYSTEM includes.
function(netprops_warnings target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local)
  endif()
  if(NETPROPS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# netprops_test(NAME DEPS ...): one GoogleTest executable from the *.cpp of the
# current folder, its tests discovered when ctest runs.
function(netprops_test name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} netprops_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  netprops_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "NETPROPS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# netprops_embed(OUT_VAR SYMBOL FILE): turns a resource file into a C++ source
# holding its bytes as `extern const std::string_view SYMBOL`, rebuilt when the file changes.
function(netprops_embed out_var symbol file)
  get_filename_component(base ${file} NAME)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYMBOL=${symbol} -P ${PROJECT_SOURCE_DIR}/cmake/Embed.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/Embed.cmake
    COMMENT "Embedding ${base}")
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()
