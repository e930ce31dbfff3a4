# Installation: the module, the host libraries, the platform layer they share with a host,
# the public headers, the command-line host, a pkg-config file and a CMake package.
# The installed tree is relocatable: the pkg-config file and the package find the prefix
# from where they lie, and the programs and libraries find their siblings through $ORIGIN.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TESSIVANE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/tessivane)
set(TESSIVANE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tessivane)
# From a folder below the library folder back to the prefix, for files that locate it
# from where they lie.
function(tessivane_path_to_prefix folder out)
  file(RELATIVE_PATH relative "/prefix/${folder}" "/prefix")
  string(REGEX REPLACE "/$" "" relative "${relative}")
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()

# The module finds libtessivane_platform.so beside itself; the command-line host finds the
# libraries in the library folder.
file(RELATIVE_PATH TESSIVANE_BIN_TO_LIB "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${CMAKE_INSTALL_LIBDIR}")
set_target_properties(tessivane tessivane_platform PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(tessivane_host PROPERTIES INSTALL_RPATH "$ORIGIN/${TESSIVANE_BIN_TO_LIB}")
target_compile_definitions(tessivane_host PRIVATE TESSIVANE_BIN_TO_LIB="${TESSIVANE_BIN_TO_LIB}")

install(TARGETS tessivane tessivane_platform ZorXMLUtil Fennix Brevant
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS tessivane_host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES
  ${CMAKE_SOURCE_DIR}/include/tessivane.h
  ${CMAKE_SOURCE_DIR}/hostlibs/xmlutil/include/ZorXMLUtil.h
  ${CMAKE_SOURCE_DIR}/hostlibs/fennix/include/Fennix.h
  ${CMAKE_SOURCE_DIR}/hostlibs/brevant/include/Brevant.h
  DESTINATION ${TESSIVANE_INSTALL_INCLUDEDIR})

# pkg-config: tessivane.pc in <libdir>/pkgconfig.
tessivane_path_to_prefix("${CMAKE_INSTALL_LIBDIR}/pkgconfig" TESSIVANE_PC_TO_PREFIX)
configure_file(${CMAKE_SOURCE_DIR}/cmake/tessivane.pc.in ${CMAKE_BINARY_DIR}/tessivane.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/tessivane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# CMake package: find_package(Tessivane) gives Tessivane::tessivane, Tessivane::ZorXMLUtil,
# Tessivane::Fennix and Tessivane::Brevant.
tessivane_path_to_prefix("${TESSIVANE_INSTALL_CMAKEDIR}" TESSIVANE_CMAKE_TO_PREFIX)
configure_file(${CMAKE_SOURCE_DIR}/cmake/TessivaneConfig.cmake.in
  ${CMAKE_BINARY_DIR}/TessivaneConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/TessivaneConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/TessivaneConfig.cmake ${CMAKE_BINARY_DIR}/TessivaneConfigVersion.cmake
  DESTINATION ${TESSIVANE_INSTALL_CMAKEDIR})
