# Warnings for our own targets only; third-party headers come in as SYSTEM.
add_library(tarnvale_warnings INTERFACE)
target_compile_options(tarnvale_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Werror)
