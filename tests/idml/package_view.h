#ifndef TARNVALE_TESTS_IDML_PACKAGE_VIEW_H_
#define TARNVALE_TESTS_IDML_PACKAGE_VIEW_H_

// A built package read back through the test ZIP reader, part by part.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "idml/package.h"
#include "qxp/layout/model.h"
#include "support/zip_reader.h"

namespace tvtest {

struct PackageView {
  std::vector<std::string> names;            // in archive order
  std::map<std::string, std::string> parts;  // name to text
  std::vector<tarnvale::idml::ExtractedImage> images;
  std::vector<std::uint8_t> bytes;

  const std::string& part(const std::string& name) const {
    static const std::string kMissing = "<missing part>";
    const auto it = parts.find(name);
    return it == parts.end() ? kMissing : it->second;
  }
};

// Builds the package and reads it back; a failed read is a test failure and
// gives an empty view.
inline std::optional<PackageView> view_package(const tarnvale::qxp::layout::LayoutDocument& doc,
                                               std::string_view base = "doc") {
  auto package = tarnvale::idml::build_idml_package(doc, base);
  if (!package) return std::nullopt;
  PackageView view;
  const ZipReadResult read = read_stored_zip(package->bytes);
  EXPECT_TRUE(read.ok()) << read.error;
  for (const ZipItem& item : read.items) {
    view.names.push_back(item.name);
    view.parts[item.name] = item.text();
  }
  view.images = std::move(package->images);
  view.bytes = std::move(package->bytes);
  return view;
}

// The lines of a part, without their line feeds.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

inline const std::string kNs = "http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging";
inline const std::string kDecl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

}  // namespace tvtest

#endif  // TARNVALE_TESTS_IDML_PACKAGE_VIEW_H_
