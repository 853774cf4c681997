#ifndef TARNVALE_DESKTOP_MANIFEST_H_
#define TARNVALE_DESKTOP_MANIFEST_H_

// The part of the product manifest that the shell reads: the engine's
// command line for a preview and for an export.

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "desktop/command_result.h"

namespace tarnvale_gui {

// "argsTemplates" of the manifest: argument lists holding the placeholders
// "{input}", "{report}" and "{exportDir}".
struct ArgsTemplates {
  std::vector<std::string> preview_args;  // "preview"
  std::vector<std::string> export_args;   // "export"
};

// The manifest's JSON text as compiled into the executable.
std::string_view product_manifest_text();

// Reads "argsTemplates" from a manifest text; every other key is skipped but
// must be well-formed JSON. A missing or repeated "argsTemplates", "preview"
// or "export", a value of another shape, or anything but blanks after the
// document gives the reader's description of the fault.
tarnvale::Result<ArgsTemplates, std::string> parse_manifest_args(std::string_view manifest_text);

// The template of a phase, "preview" or "export" (exact, case-sensitive),
// from the compiled-in manifest, decoded anew on every call. Fails with
// "internal: product manifest is malformed: ..." (checked first, whatever
// the phase) or "internal: unknown run phase" and the phase in quotes.
Outcome<std::vector<std::string>> args_template_for(std::string_view phase);

// The same, from the given manifest text.
Outcome<std::vector<std::string>> args_template_for(std::string_view manifest_text,
                                                    std::string_view phase);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_MANIFEST_H_
