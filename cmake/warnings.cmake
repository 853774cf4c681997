# Warnings for our own targets only; third-party headers come in as SYSTEM.
add_library(tarnvale_warnings INTERFACE)
target_compile_options(tarnvale_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Werror)
# g++ 12 at -O2/-O3 reports -Wrestrict, -Warray-bounds and -Wstringop-overflow
# inside libstdc++'s own inlined memcpy/memmove (GCC bugs 105329, 105651); the
# debug builds keep these checks, the optimised build does not fail on them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tarnvale_warnings INTERFACE
    $<$<CONFIG:Release,RelWithDebInfo>:-Wno-restrict -Wno-array-bounds -Wno-stringop-overflow
    -Wno-stringop-overread>)
endif()
