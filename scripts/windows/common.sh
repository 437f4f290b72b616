# Sourced by the scripts in scripts/windows/: the versions of the Windows libraries and the cache
# folder they are built into. The libraries are the ones Debian ships for Linux, so the version
# of each is that of its installed Debian package; the folder's name changes with any of them
# (or with RECIPE, raised whenever build-libs builds them differently), so a machine never mixes
# two builds.
RECIPE=1
MINGW=x86_64-w64-mingw32

# source_version BINARY-PACKAGE: SOURCE-PACKAGE=VERSION of an installed Debian package.
source_version() {
  dpkg-query -W -f='${source:Package}=${source:Version}' "$1" 2>/dev/null ||
    { echo "scripts/windows: the Debian package $1 is not installed" >&2; return 1; }
}

ICU_SOURCE=$(source_version libicu-dev)
QTBASE_SOURCE=$(source_version qt6-base-dev)
QSCINTILLA_SOURCE=$(source_version libqscintilla2-qt6-dev)
HUNSPELL_SOURCE=$(source_version libhunspell-dev)
GETTEXT_SOURCE=$(source_version gettext)
GOOGLETEST_SOURCE=$(source_version googletest)
MINGW_GCC=mingw-g++=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
# Libraries added after the folder's name was settled: their versions are in their stamps' names
# instead, so that a cache gains them (or a new version of them) without building Qt again.
XLSXWRITER_SOURCE=$(source_version libxlsxwriter-dev)

WINDOWS_CACHE_ROOT=${XDG_CACHE_HOME:-$HOME/.cache}/brisvane-typo-generator
WINDOWS_LIBS=$WINDOWS_CACHE_ROOT/windows-r$RECIPE-$(
  for s in "$ICU_SOURCE" "$QTBASE_SOURCE" "$QSCINTILLA_SOURCE" "$HUNSPELL_SOURCE" \
           "$GETTEXT_SOURCE" "$GOOGLETEST_SOURCE" "$MINGW_GCC"; do
    printf '%s_' "$s"
  done | sed 's/=/-/g; s/_$//')
# Where the libraries are installed (include/, lib/, bin/, share/, plugins/, translations/).
WINDOWS_PREFIX=$WINDOWS_LIBS/prefix

# stamp_name LIBRARY: the name of the stamp that marks LIBRARY built in the cache.
stamp_name() {
  case $1 in
    libxlsxwriter) echo "$1-${XLSXWRITER_SOURCE#*=}" ;;
    *) echo "$1" ;;
  esac
}
