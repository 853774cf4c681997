#ifndef TARNVALE_IDML_XML_TEXT_H_
#define TARNVALE_IDML_XML_TEXT_H_

// The two text forms that every part of the package uses: numbers and
// escaped document text.

#include <string>
#include <string_view>

namespace tarnvale::idml {

// The first line of every XML part.
inline constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// The namespace of the idPkg prefix, fixed by the IDML packaging format.
inline constexpr std::string_view kPackagingNs =
    "http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging";

// Fixed notation rounded to four decimals (the nearest to the exact double,
// ties to even), trailing zeros and a trailing point removed: 12.5, 612,
// 0.3333, -396. Never exponent form. A negative value keeps its "-" even when
// it rounds to zero ("-0"); NaN and infinities are written as 0.
std::string n(double value);
// The same, appended to `out`.
void append_n(std::string& out, double value);

// What escaping does with what XML cannot hold: control characters other
// than TAB, U+FFFE, U+FFFF and bytes that are not well-formed UTF-8.
enum class Unfit {
  drop,  // dropped, and bytes that are not UTF-8 become U+FFFD
  keep,  // passed through unchanged, as the synthetic fixture's placeholder has them
};

// Text made safe for XML content and attribute values: & < > " ' become
// entities; what XML cannot hold is dropped or kept as `unfit` says; all else
// is kept as is.
std::string esc(std::string_view text, Unfit unfit = Unfit::drop);
// The same, appended to `out`.
void append_esc(std::string& out, std::string_view text, Unfit unfit = Unfit::drop);

}  // namespace tarnvale::idml

#endif  // TARNVALE_IDML_XML_TEXT_H_
