# One library per source folder: every .cpp in the folder (not its subfolders) belongs to it.
function(zorvik_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    # A folder not yet holding code still gives its target, so dependants link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One GoogleTest executable per library: every .cpp in the test folder.
function(zorvik_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    # One variable per property: a list here would be split into separate properties.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "ZORVIK_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}"
               TIMEOUT 300)
endfunction()

# Window tests that talk to the network tests' local server on 127.0.0.1.
function(zorvik_use_local_server target)
  find_program(ZORVIK_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(ZORVIK_PYTHON3 python3 REQUIRED)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/net/local_server.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/net)
  target_compile_definitions(${target} PRIVATE
    ZORVIK_PYTHON3="${ZORVIK_PYTHON3}"
    ZORVIK_TEST_SERVER="${PROJECT_SOURCE_DIR}/tests/net/servers/test_server.py")
endfunction()
