# Warnings for our own targets only; third-party headers come in as SYSTEM.
add_library(tarnvale_warnings INTERFACE)
target_compile_options(tarnvale_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Werror)
# g++ 12 reports false positives from inlined standard-library code once the
# optimiser runs (std::string concatenation, vector inserts); these checks
# only fire in optimised builds, so there they are off for that compiler.
target_compile_options(tarnvale_warnings INTERFACE
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict;-Wno-array-bounds;-Wno-stringop-overflow;-Wno-stringop-overread>)
