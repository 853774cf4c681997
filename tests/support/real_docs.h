#ifndef TVTEST_REAL_DOCS_H_
#define TVTEST_REAL_DOCS_H_

// The documents made by the layout program itself, carried in tests/data.

#include <filesystem>
#include <optional>
#include <string_view>

#include "support/bytes.h"

namespace tvtest {

// tests/data/real-docs: the folder, and one document in it.
std::filesystem::path real_docs_dir();
std::filesystem::path real_doc_path(std::string_view name);

// The bytes of one real document; nullopt when it cannot be read. The files
// are in the repository, so callers fail rather than skip on nullopt.
std::optional<ByteVec> read_real_doc(std::string_view name);

// tests/data/idml-schema/8.0: the RELAX NG schema of each package part.
std::filesystem::path idml_schema_dir();

}  // namespace tvtest

#endif  // TVTEST_REAL_DOCS_H_
