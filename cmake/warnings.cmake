# Warnings for our own targets only; third-party headers come in as SYSTEM.
add_library(tarnvale_warnings INTERFACE)
target_compile_options(tarnvale_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Werror)
# GCC 12 reports false -Wrestrict, -Warray-bounds and -Wstringop-* warnings
# inside std::string and std::vector once they are inlined at -O2 and above
# (GCC bugs 105329 and 107852). They only fire in optimised builds, which
# they would break; the debug and sanitizer builds are unaffected.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tarnvale_warnings INTERFACE
    -Wno-restrict -Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow)
endif()
