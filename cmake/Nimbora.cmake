# Helpers that keep every folder's CMakeLists.txt to a few lines.
# Sources are globbed per folder, so adding a file needs no edit here.

# Unity builds: each unit compiles a batch of neighbouring sources, so the inline and template code
# they all instantiate is generated and instrumented once per batch instead of once per file. On in
# every configuration, so that two sources that cannot share a unit fail the desk build too.
# CI's builds (scripts/build --sanitize, scripts/fuzz) batch a library's sources by 32: its units then
# share most of what they instantiate, at about 3 GB a compiler; the desk build keeps batches of 8, so
# an edit recompiles less. Test programs likewise: 32 in CI's sanitizer build, 8 at the desk. A test
# source's file-scope names (its anonymous namespace is shared by the whole batch) must be distinct
# within its program.
option(NIMBORA_UNITY "Compile sources in unity batches" ON)
set(NIMBORA_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity unit of a library or program")
set(NIMBORA_TEST_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity unit of a test program")
set(CMAKE_UNITY_BUILD ${NIMBORA_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${NIMBORA_UNITY_BATCH_SIZE})
# GCC skips that warning for types of the main file only; in a batch every source is an included one.
if(NIMBORA_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# nimbora_library(<target> [DIR <dir>] [DEPS <targets...>] [PUBLIC_DEPS <targets...>])
# One library (NIMBORA_LIBRARY_TYPE) from every .cpp below DIR (default: the current folder).
# Includes are written from the repository root: #include "Platform/Foundation/Date.hpp".
# PUBLIC_DEPS are what the library's headers include; DEPS only its sources (a codec's library and
# its include paths stay with the one library that wraps it).
function(nimbora_library target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;PUBLIC_DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(sources)
    add_library(${target} ${NIMBORA_LIBRARY_TYPE} ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC_DEPS} ${ARG_DEPS})
  endif()
endfunction()

# nimbora_tests(<target> [DIR <dir>] LIBS <targets...> [LABELS <labels...>])
# One test program from every .cpp below DIR, run by CTest as one test.
function(nimbora_tests target)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;LABELS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  # A subfolder with a CMakeLists.txt of its own is another test program.
  file(GLOB_RECURSE nested_lists CONFIGURE_DEPENDS ${ARG_DIR}/*/CMakeLists.txt)
  foreach(nested IN LISTS nested_lists)
    get_filename_component(nested_dir ${nested} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} nimbora_test_support GTest::gmock)
  # The tests' own code unoptimised: it is compiled once and run briefly, and the code under test,
  # which does the work, keeps the libraries' optimisation. Under the sanitizers this halves a unit.
  # No precompiled header: in unity batches it saved about a second of a unit's 10 to 30 and cost
  # four to build for every program.
  target_compile_options(${target} PRIVATE -O0)
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${NIMBORA_TEST_UNITY_BATCH_SIZE})
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${target} PROPERTIES TIMEOUT 900 ENVIRONMENT "${NIMBORA_TEST_ENVIRONMENT}")
  if(ARG_LABELS)
    set_tests_properties(${target} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# nimbora_benchmark(<target> <sources...> LIBS <targets...>)
function(nimbora_benchmark target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${target} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Widget extensions are shared libraries the widget host loads; they use the host's copy of the
# platform (one clock, one device, one environment per process), so a host program makes every
# platform symbol visible and an extension links none of the platform itself.
set(NIMBORA_EXTENSION_PLATFORM foundation device rx ui declarative widgets)

# nimbora_widget_extension_host(<target>): makes an executable able to load widget extensions.
function(nimbora_widget_extension_host target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  if(NIMBORA_LIBRARY_TYPE STREQUAL "SHARED")
    # The platform's shared libraries are loaded in the global scope; keep them all loaded.
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
    target_link_libraries(${target} PRIVATE ${NIMBORA_EXTENSION_PLATFORM} ${CMAKE_DL_LIBS})
    return()
  endif()
  set(archives)
  foreach(library IN LISTS NIMBORA_EXTENSION_PLATFORM)
    list(APPEND archives $<TARGET_FILE:${library}>)
    add_dependencies(${target} ${library})
  endforeach()
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
  target_link_libraries(${target} PRIVATE ${NIMBORA_EXTENSION_PLATFORM} ${CMAKE_DL_LIBS})
endfunction()

# nimbora_widget_extension(<target> <sources...>): a widget extension library.
function(nimbora_widget_extension target)
  add_library(${target} MODULE ${ARGN})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE nlohmann_json::nlohmann_json)
  set_target_properties(${target} PROPERTIES PREFIX "")
  # What the module takes from archives (its copy of the shared widget code) stays its own: a process
  # that also holds the app's copy (the tests) keeps two, instead of one module's globals binding to
  # the other's.
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
endfunction()
