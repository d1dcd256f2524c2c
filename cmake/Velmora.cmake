# Shared build rules. Each subsystem folder holds one library; its sources are found by glob so
# a new file needs no edit here.

# Our own code builds without a warning: every warning is an error (third-party code is not
# built with these).
set(VELMORA_WARNINGS -Wall -Wextra -Wno-missing-field-initializers -Werror)

if(VELMORA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(VELMORA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Custom target that builds every concurrency test (the ThreadSanitizer run builds only these).
add_custom_target(concurrency_tests)

# velmora_add_library(NAME DIR folder [QT] [DEPS lib...] [PUBLIC_DEPS lib...])
# Builds every .cpp below DIR (not recursing into folders that hold their own CMakeLists).
function(velmora_add_library name)
  cmake_parse_arguments(A "QT" "DIR" "DEPS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# velmora_add_test(NAME [DIR folder] [DEPS lib...] [CONCURRENCY] [LABELS l...])
# One gtest executable from every .cpp in DIR. CONCURRENCY marks it for the ThreadSanitizer run.
function(velmora_add_test name)
  cmake_parse_arguments(A "CONCURRENCY;QT" "DIR" "DEPS;LABELS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VELMORA_CORPUS_DIR="${CMAKE_SOURCE_DIR}/../shared/midi-corpus"
    VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VELMORA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  set(labels ${A_LABELS})
  if(A_CONCURRENCY)
    list(APPEND labels concurrency)
    add_dependencies(concurrency_tests ${name})
  endif()
  if(A_QT)
    list(APPEND labels qt)
  endif()
  include(GoogleTest)
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(labels)
    string(REPLACE ";" "\\;" labels_escaped "${labels}")
    list(APPEND properties LABELS "${labels_escaped}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
