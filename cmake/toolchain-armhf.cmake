# Cross-compiles for the board: 32-bit ARM Cortex-A8 with NEON and hard
# float, Linux with glibc (Debian's arm-linux-gnueabihf compiler and the
# armhf libraries installed beside the PC's by multiarch). Tests and
# benchmarks built with it run on the PC under qemu-arm.
#
#   cmake -S . -B build/armhf -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(_corvel_cpu "-mcpu=cortex-a8 -mfpu=neon -mfloat-abi=hard")
# Notes that an argument is passed differently than by GCC 6 and older: no
# code built by such a compiler is linked.
set(_corvel_cxx "-Wno-psabi")
set(CMAKE_C_FLAGS_INIT "${_corvel_cpu}")
set(CMAKE_CXX_FLAGS_INIT "${_corvel_cpu} ${_corvel_cxx}")

# The armhf libraries come from multiarch (/lib/arm-linux-gnueabihf), where
# the dynamic loader named in the programs finds them; no -L prefix: the
# cross compiler's own copy of the C library is not the one installed.
find_program(CORVEL_QEMU_ARM qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CORVEL_QEMU_ARM};-cpu;cortex-a8")

# Libraries and headers of the target only; programs (Python, generators,
# the font and icon tools) are the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
