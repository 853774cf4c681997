/*
 * Builds paths below the test data folder named by TARNVALE_TEST_DATA and reads whole documents
 * from there as raw bytes.
 */
#include "support/real_docs.h"

#include <fstream>
#include <iterator>

namespace tvtest {

std::filesystem::path real_docs_dir() {
  return std::filesystem::path(TARNVALE_TEST_DATA) / "real-docs";
}

std::filesystem::path real_doc_path(std::string_view name) { return real_docs_dir() / name; }

std::optional<ByteVec> read_real_doc(std::string_view name) {
  std::ifstream in(real_doc_path(name), std::ios::binary);
  if (!in) return std::nullopt;
  ByteVec bytes(std::istreambuf_iterator<char>(in), {});
  // Catches a read that failed midway; an empty file still gives an empty vector.
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::filesystem::path idml_schema_dir() {
  return std::filesystem::path(TARNVALE_TEST_DATA) / "idml-schema" / "8.0";
}

}  // namespace tvtest
