# The project's one version number, kept in the VERSION file at the top of the tree. It is
# read before project() so that project(VERSION) and everything after it take it from there.
set(FX_VERSION_FILE ${CMAKE_CURRENT_LIST_DIR}/../VERSION)
file(STRINGS ${FX_VERSION_FILE} FX_VERSION LIMIT_COUNT 1)
# Three numbers: they fill the numeric fields of the Windows version resource and name the
# release zip, so nothing else may stand there.
if(NOT FX_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "VERSION must hold MAJOR.MINOR.PATCH, not '${FX_VERSION}'")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${FX_VERSION_FILE})
