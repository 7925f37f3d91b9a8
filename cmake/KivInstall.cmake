include(CMakePackageConfigHelpers)

install(TARGETS kivApi kivEngine kivAudioIn EXPORT kivApiTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY include/kivApi DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES engine/include/lhs/lhs_engine.h engine/include/lhs/kiv_engine_script.h
  audioin/include/lhs/lhs_audioin.h audioin/include/lhs/kiv_audioin_script.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lhs)

install(EXPORT kivApiTargets NAMESPACE kivApi:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kivApi)
configure_package_config_file(cmake/kivApiConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/kivApiConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kivApi)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/kivApiConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kivApiConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/kivApiConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kivApi)

# The .pc file finds its prefix from where it lies, so the install can be moved.
file(RELATIVE_PATH KIV_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/kivApi.pc.in ${CMAKE_CURRENT_BINARY_DIR}/kivApi.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kivApi.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
