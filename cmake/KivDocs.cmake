# The `docs` target: the API reference from the public headers' comments (Doxygen), which
# fails when an exported function has no comment.
find_package(Doxygen)
find_package(Python3 COMPONENTS Interpreter)
if(DOXYGEN_FOUND AND Python3_Interpreter_FOUND)
  set(KIV_DOCS_OUTPUT ${CMAKE_BINARY_DIR}/docs/api)
  configure_file(${CMAKE_SOURCE_DIR}/docs/api/Doxyfile.in ${KIV_DOCS_OUTPUT}/Doxyfile @ONLY)
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KIV_DOCS_OUTPUT}
    COMMAND ${DOXYGEN_EXECUTABLE} ${KIV_DOCS_OUTPUT}/Doxyfile
    COMMAND ${CMAKE_COMMAND} -DWARNINGS=${KIV_DOCS_OUTPUT}/warnings.txt -P ${CMAKE_SOURCE_DIR}/docs/api/check_warnings.cmake
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "API reference in ${KIV_DOCS_OUTPUT}/html"
    VERBATIM)
endif()
