# libticables2, for the byte cables (USB, serial, emulator links), as the
# imported target PkgConfig::TICABLES. Its .pc file asks for libusb's, which
# linking against the shared library does not need: GLib's target carries it.
pkg_check_modules(TICABLES REQUIRED IMPORTED_TARGET glib-2.0)
find_path(TICABLES_INCLUDE ticables.h PATH_SUFFIXES tilp2 REQUIRED)
find_library(TICABLES_LIBRARY ticables2 REQUIRED)
target_include_directories(PkgConfig::TICABLES INTERFACE ${TICABLES_INCLUDE})
target_link_libraries(PkgConfig::TICABLES INTERFACE ${TICABLES_LIBRARY})
