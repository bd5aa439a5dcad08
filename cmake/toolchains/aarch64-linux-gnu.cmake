# Cross-builds for 64-bit Arm Linux with Debian's cross compilers and the arm64 multiarch
# development packages (scripts/setup-arm64). Libraries and their CMake and pkg-config files are
# found under /usr/lib/aarch64-linux-gnu; test binaries run through qemu's user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Look for the target's libraries and headers only, never the build machine's; tools come from
# the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/include/x86_64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# Run the target's binaries (gtest discovery, ctest) under qemu. No -L: with libc6:arm64 installed
# the loader and libraries are in their multiarch places, and mixing in the cross toolchain's
# own glibc makes threaded programs hang.
find_program(STAGEHAND_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${STAGEHAND_QEMU_AARCH64})
