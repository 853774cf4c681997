# Turns a file into a C++ header holding its bytes, so the executable carries
# the file without reading it at run time.
# Usage: cmake -DINPUT=<file> -DOUTPUT=<header> -DNAME=<identifier> -DGUARD=<macro> -P embed_bytes.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from ${input_name}; do not edit.
#ifndef ${GUARD}
#define ${GUARD}

#include <cstddef>

inline constexpr unsigned char ${NAME}[${byte_count} + 1] = {
    ${bytes}0x00};
inline constexpr std::size_t ${NAME}Size = ${byte_count};

#endif  // ${GUARD}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
