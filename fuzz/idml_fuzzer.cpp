// The IDML package writer fed with whatever the structured reader makes of
// arbitrary bytes, held to the limits the layout path sets for a file of
// that size; a package must always be a sound archive.

#include <cstdint>
#include <set>
#include <span>
#include <string>

#include "engine/layout_outputs.h"
#include "fuzz/fuzz_check.h"
#include "idml/package.h"
#include "qxp/layout/parse_layout.h"
#include "support/zip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto document = tarnvale::qxp::layout::parse_layout(bytes);
  if (!document) return 0;
  const auto package =
      tarnvale::idml::build_idml_package(*document, "doc", tarnvale::idml_limits(size));
  if (!package) return 0;

  const tvtest::ZipReadResult zip = tvtest::read_stored_zip(package->bytes);
  FUZZ_CHECK(zip.ok());
  FUZZ_CHECK(zip.items.size() >= 8 && zip.items.front().name == "mimetype");
  std::set<std::string> names;
  for (const tvtest::ZipItem& item : zip.items) FUZZ_CHECK(names.insert(item.name).second);
  std::set<std::string> images;
  for (const tarnvale::idml::ExtractedImage& image : package->images) {
    FUZZ_CHECK(image.file_name.rfind("doc-img", 0) == 0);
    FUZZ_CHECK(images.insert(image.file_name).second);
  }
  return 0;
}
