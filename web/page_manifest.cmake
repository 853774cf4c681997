# Writes the page's copy of the product manifest as an ES module: the same
# JSON the shell compiles in, without the shell's development section.
# Usage: cmake -DINPUT=product-manifest.json -DOUTPUT=product-manifest.js -P page_manifest.cmake
file(READ "${INPUT}" manifest)
string(JSON page_copy ERROR_VARIABLE failure REMOVE "${manifest}" development)
if(failure)
  message(FATAL_ERROR "${INPUT} is not a JSON object: ${failure}")
endif()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from web/product-manifest.json; the development section is left out.\n"
  "export default ${page_copy};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
