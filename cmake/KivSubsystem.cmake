# kiv_subsystem(NAME [DEPS dep...] [LIBS lib...])
# Builds src/NAME/*.cpp into the static library kiv_NAME. The shared library kivApi is the
# whole archive of every subsystem; tests link the subsystem libraries they exercise, so
# they can reach the internal functions that the shared library hides.
set_property(GLOBAL PROPERTY KIV_SUBSYSTEMS "")
set_property(GLOBAL PROPERTY KIV_EXTERNAL_LIBS "")

function(kiv_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT _sources)
    set(_sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(kiv_${name} STATIC ${_sources})
  target_include_directories(kiv_${name} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>
    $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/src>
    $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/generated>)
  target_compile_definitions(kiv_${name} PUBLIC KIVAPI_BUILDING)
  target_link_libraries(kiv_${name} PUBLIC ${ARG_DEPS} ${ARG_LIBS} PRIVATE kiv_warnings)
  set_property(GLOBAL APPEND PROPERTY KIV_SUBSYSTEMS kiv_${name})
  set_property(GLOBAL APPEND PROPERTY KIV_EXTERNAL_LIBS ${ARG_LIBS})
endfunction()

configure_file(${CMAKE_SOURCE_DIR}/cmake/version_number.h.in
  ${CMAKE_BINARY_DIR}/generated/frame/version_number.h @ONLY)
