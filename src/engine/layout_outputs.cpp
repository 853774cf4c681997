/*
 * Writes a document's export files one after another and records how far it got.
 * `write_layout_outputs` makes the folder, then `write_into` sends each file through one lambda
 * that keeps either its path or its error. The RTF is built from the document before the document
 * is moved into the package builder, so those two steps cannot be swapped. A declined package
 * leaves `error` unset; a failed write sets it.
 */
#include "engine/layout_outputs.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/output_writes.h"
#include "rtf/rtf_writer.h"

namespace tarnvale {

bool LayoutOutputs::wrote_idml() const {
  return std::ranges::any_of(written, [](const auto& path) { return path.extension() == ".idml"; });
}

// A 1,000,000-byte document gets 64 * 1,000,000 + 1,048,576 = 65,048,576 bytes; the fixed part
// keeps a very small file from getting a tiny limit.
idml::IdmlLimits idml_limits(std::size_t file_size) {
  idml::IdmlLimits limits;
  limits.story_bytes = kIdmlStoryFactor * file_size + kIdmlStoryFloor;
  return limits;
}

namespace {

// The writes into the folder, in order; the first failure stops them and
// stays in `out.error`.
void write_into(const std::filesystem::path& folder, const std::string& base,
                const LayoutSummary& summary, std::size_t file_size, bool preview,
                qxp::layout::LayoutDocument document, LayoutOutputs& out) {
  auto write = [&](const std::string& name, auto&& data) -> bool {
    auto written = write_without_clobbering(folder / name, data);
    if (!written) {
      out.error = written.error();
      return false;
    }
    // Keeps the path the writer returns rather than folder / name, so the report lists what was
    // really written.
    out.written.push_back(written.value());
    return true;
  };

  if (!preview) {
    if (!summary.joined.empty() && !write(base + ".txt", std::string_view(summary.joined))) {
      return;
    }
    if (auto rtf = rtf::build_rtf(document)) {
      if (!write(base + ".rtf", std::string_view(*rtf))) return;
    }
  }
  if (summary.pages > 0) {
    // The document moves into the package, so its pictures are not copied:
    // nothing below needs it. A preview writes no package, so its archive
    // is not kept.
    const idml::IdmlLimits limits = idml_limits(file_size);
    auto package = preview ? idml::preview_idml_package(std::move(document), base, limits)
                           : idml::build_idml_package(std::move(document), base, limits);
    if (!package) {
      // Any other reason for declining leaves the flag false, and the report then words the
      // missing package differently.
      out.over_zip_limits = package.error() == idml::PackageDeclined::kOverZipLimits;
    } else {
      out.stories_left_out = std::move(package->stories_left_out);
      out.story_limit = limits.story_bytes;
      for (const auto& image : package->images) {
        if (!write(image.file_name, std::span<const std::uint8_t>(image.bytes))) return;
        ++out.pictures_written;
      }
      // The last write needs no check: a failure is already in `out.error`.
      if (!preview) write(base + ".idml", std::span<const std::uint8_t>(package->bytes));
    }
  }
}

}  // namespace

LayoutOutputs write_layout_outputs(const std::filesystem::path& folder, const std::string& base,
                                   const LayoutSummary& summary, std::size_t file_size,
                                   bool preview, qxp::layout::LayoutDocument document) {
  LayoutOutputs out;
  const auto created = create_document_folder(folder);
  if (!created) {
    out.error = created.error();
    return out;
  }
  write_into(folder, base, summary, file_size, preview, std::move(document), out);
  // Only a folder made by this call is removed, and only while it has none of its files; after a
  // partial export the files stay and are reported.
  if (out.error && out.written.empty() && *created) remove_empty_folder(folder);
  return out;
}

}  // namespace tarnvale
