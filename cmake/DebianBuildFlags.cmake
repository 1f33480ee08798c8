# Debian's hardening flags (dpkg-buildflags with hardening=+all: fortified
# library calls, the stack protector, format checks, read-only relocations bound
# at load), for every build, so that the tests run the code the package ships.
# The optimisation and debugging flags stay the build type's.
find_program(ZEVRA_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT ZEVRA_DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags")
  return()
endif()

function(zevra_debian_flags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${ZEVRA_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(g|O[0-9sgz]?|ffile-prefix-map=.*)$")
  # Fortified calls need the optimiser; a debug build would only warn of it.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    list(FILTER flags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
  endif()
  list(JOIN flags " " flags)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

zevra_debian_flags(CPPFLAGS cppflags)
zevra_debian_flags(CXXFLAGS cxxflags)
zevra_debian_flags(LDFLAGS ldflags)
string(APPEND CMAKE_CXX_FLAGS " ${cppflags} ${cxxflags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${ldflags}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${ldflags}")
