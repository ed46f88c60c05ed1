# 64-bit ARM Linux with Debian's cross compiler; the programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The cross compiler's own root, and / for Debian's multiarch libraries (Little CMS, libspng
# and zlib for this machine, installed as :arm64 packages into /usr/lib/aarch64-linux-gnu),
# which pkg-config finds through this machine's folder alone.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The loader comes from the cross compiler's root; its C library must come from there too.
# Left to its default search, the loader takes the multiarch libc6:arm64's libc.so.6, which
# Debian updates apart from libc6-arm64-cross (2.36-9+deb12u15 against 2.36-8cross1 here); the
# two then disagree on the loader's own data, and though a program with one thread runs,
# pthread_create walks a list that never ends.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
