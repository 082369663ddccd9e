# Builds for aarch64 Linux on an x86-64 Debian machine: Debian's cross compilers, the arm64
# libraries in a sysroot folder (scripts/install-arm64.sh makes it), and qemu-user to run what
# was built, tests included.
#
# The sysroot is build/sysroot-arm64 in the source tree, or CHARTVIEW_ARM64_SYSROOT (a cache
# variable, or the environment's) where it lies elsewhere.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT CHARTVIEW_ARM64_SYSROOT)
  if(DEFINED ENV{CHARTVIEW_ARM64_SYSROOT})
    set(CHARTVIEW_ARM64_SYSROOT "$ENV{CHARTVIEW_ARM64_SYSROOT}")
  else()
    get_filename_component(CHARTVIEW_ARM64_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/sysroot-arm64"
                           ABSOLUTE)
  endif()
endif()
if(NOT EXISTS "${CHARTVIEW_ARM64_SYSROOT}/usr/include/stdio.h")
  message(FATAL_ERROR "No arm64 sysroot at ${CHARTVIEW_ARM64_SYSROOT}: run scripts/install-arm64.sh")
endif()
# try_compile projects read this file again, without the cache.
set(ENV{CHARTVIEW_ARM64_SYSROOT} "${CHARTVIEW_ARM64_SYSROOT}")

# The sysroot is where find_package, find_library and find_path look (CMAKE_FIND_ROOT_PATH
# adds more places, such as a prefix a package was installed into).
set(CMAKE_SYSROOT "${CHARTVIEW_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's .pc files only, and prefixes the paths they give with it;
# CHARTVIEW_PKG_CONFIG_LIBDIR in the environment names other folders of the sysroot's .pc
# files (a test that lets the build see some of them only).
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${CHARTVIEW_ARM64_SYSROOT}")
if(DEFINED ENV{CHARTVIEW_PKG_CONFIG_LIBDIR})
  set(ENV{PKG_CONFIG_LIBDIR} "$ENV{CHARTVIEW_PKG_CONFIG_LIBDIR}")
else()
  set(ENV{PKG_CONFIG_LIBDIR}
      "${CHARTVIEW_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${CHARTVIEW_ARM64_SYSROOT}/usr/share/pkgconfig")
endif()
unset(ENV{PKG_CONFIG_PATH})

# What ctest and the test scripts run the built programs with. QEMU_PAGESIZE in the
# environment gives them another page size.
find_program(CHARTVIEW_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CHARTVIEW_QEMU_AARCH64};-L;${CHARTVIEW_ARM64_SYSROOT}")
