include(CMakePackageConfigHelpers)

# Two components: "library" (the shared libraries, headers, CMake package and pkg-config
# file) and "tools" (kivtalk and kivdialog), which a packager may leave out:
#   cmake --install build --component library
# The installed libraries find each other beside themselves, and the tools find them from
# the bin directory, wherever the prefix is and without LD_LIBRARY_PATH.
file(RELATIVE_PATH _kiv_bin_to_lib /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
set_target_properties(kivApi kivEngine kivAudioIn PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(kivtalk kivdialog PROPERTIES INSTALL_RPATH "$ORIGIN/${_kiv_bin_to_lib}")

install(TARGETS kivApi kivEngine kivAudioIn EXPORT kivApiTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library)
install(DIRECTORY include/kivApi DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT library)
install(FILES engine/include/lhs/lhs_engine.h engine/include/lhs/kiv_engine_script.h
  audioin/include/lhs/lhs_audioin.h audioin/include/lhs/kiv_audioin_script.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lhs COMPONENT library)

install(EXPORT kivApiTargets NAMESPACE kivApi:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kivApi
  COMPONENT library)
configure_package_config_file(cmake/kivApiConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/kivApiConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kivApi)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/kivApiConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kivApiConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/kivApiConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kivApi COMPONENT library)

# The .pc file finds its prefix from where it lies, so the install can be moved.
file(RELATIVE_PATH KIV_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/kivApi.pc.in ${CMAKE_CURRENT_BINARY_DIR}/kivApi.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kivApi.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT library)

install(TARGETS kivtalk kivdialog RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
