# The 32-bit deliverable: the same sources built for i386 by the machine's own compiler
# (-m32) against Debian's i386 packages (bash scripts/setup.sh i386), with floating point
# in SSE2 as in the 64-bit build, so that both compute the same results. Any build folder
# becomes 32-bit so:
#
#   cmake -S . -B build-i386 --toolchain cmake/i386.cmake
#
# Where the kernel runs no 32-bit programs (Linux without IA-32 emulation), the tests and
# the programs that the build runs go through qemu-i386 (Debian's qemu-user).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-m32")
endforeach()

# pkg-config with the i386 search path (pkgconf's personality for the architecture).
set(PKG_CONFIG_EXECUTABLE i686-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for i386")

# The dynamic loader of i386 programs is itself one: whether it starts tells whether the
# kernel runs 32-bit programs.
execute_process(COMMAND /lib/ld-linux.so.2 --version RESULT_VARIABLE runs_i386 OUTPUT_QUIET ERROR_QUIET)
if(NOT runs_i386 EQUAL 0)
  find_program(COLLISIONS_QEMU_I386 qemu-i386)
  if(NOT COLLISIONS_QEMU_I386)
    message(FATAL_ERROR "This kernel runs no 32-bit programs and qemu-i386 is missing: run scripts/setup.sh i386")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${COLLISIONS_QEMU_I386} CACHE FILEPATH "Runs the 32-bit programs")
endif()
