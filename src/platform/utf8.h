// UTF-8 checks for text that comes from outside (file contents, names, command lines).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mp {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Code points in well-formed UTF-8 `text` (bytes of a malformed sequence count one each).
size_t Utf8Length(std::string_view text);

// `text` safe to print: every byte of a malformed UTF-8 sequence, every control character
// but tab (U+0000..U+001F, U+007F..U+009F) written as \xNN, one per byte; the rest
// unchanged. Text that needs nothing comes back as it is; escaping twice changes nothing
// more.
std::string EscapeText(std::string_view text);

// Whether EscapeText would change `text`.
bool NeedsEscape(std::string_view text);

}  // namespace mp
