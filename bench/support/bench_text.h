#ifndef TARNVALE_BENCH_SUPPORT_BENCH_TEXT_H_
#define TARNVALE_BENCH_SUPPORT_BENCH_TEXT_H_

// Deterministic story text for the benchmarks: words with the odd accented
// letter, typographic quote and character that the writers must escape, a
// paragraph end now and then, in the document's code page.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tvbench {

// `length` bytes of raw text; `mac` picks Mac OS Roman, otherwise
// Windows-1252. Paragraphs end with a carriage return. Equal arguments give
// equal text.
std::string raw_story_text(std::size_t length, bool mac, std::uint32_t seed = 1);

}  // namespace tvbench

#endif  // TARNVALE_BENCH_SUPPORT_BENCH_TEXT_H_
