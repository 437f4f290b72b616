# The Windows build links every library statically (scripts/windows/build-libs builds them into
# TYPO_WINDOWS_PREFIX): the programs are single files that need no DLL beside them.

# ICU's static libraries are named with an "s" on Windows, and its headers must be told that
# they are not DLLs. The data is linked in too (libsicudt), already trimmed.
find_library(ICU_UC_LIBRARY_RELEASE NAMES sicuuc icuuc)
find_library(ICU_I18N_LIBRARY_RELEASE NAMES sicuin icuin)
find_library(ICU_DATA_LIBRARY_RELEASE NAMES sicudt icudt)
find_package(ICU 71 REQUIRED COMPONENTS uc i18n data)
set_property(TARGET ICU::i18n APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::uc)
set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::data)
set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS U_STATIC_IMPLEMENTATION)

# The C and C++ runtimes and winpthread go into the programs as well.
add_link_options(-static -static-libgcc -static-libstdc++)

# Hunspell's headers, too, import from a DLL unless told otherwise.
add_compile_definitions(HUNSPELL_STATIC)

# libxlsxwriter (from build-libs) needs zlib: Debian's MinGW-w64 build of it (libz-mingw-w64-dev),
# whose DLL import library lies beside the static one. pkg-config's -lz would find the import
# library first: the static library is named here, where pkg_check_modules looks it up.
find_library(pkgcfg_lib_XLSXWRITER_z NAMES libz.a REQUIRED)
