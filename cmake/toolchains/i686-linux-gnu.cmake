# 32-bit x86 Linux with Debian's cross compiler: x87 maths (no SSE2 by default). The programs
# run under qemu-user, since a kernel may lack 32-bit support.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
# The cross compiler's own root, and / for Debian's multiarch libraries (Little CMS, libspng
# and zlib for this machine, installed as :i386 packages into /usr/lib/i386-linux-gnu),
# which pkg-config finds through this machine's folder alone.
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu /)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The loader comes from the cross compiler's root; its C library must come from there too.
# Left to its default search, the loader takes the multiarch libc6:i386's libc.so.6, which
# Debian updates apart from libc6-i386-cross (2.36-9+deb12u15 against 2.36-8cross1 here); the
# two then disagree on the loader's own data, and though a program with one thread runs,
# pthread_create walks a list that never ends.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 -L /usr/i686-linux-gnu -E LD_LIBRARY_PATH=/usr/i686-linux-gnu/lib)
