// Text made of parts, each printed as an output stream prints it by default (integers in
// decimal, floating-point numbers as printf's "%g", a bool as 1 or 0, a char, signed char or
// unsigned char as that character), without the stream library: the browser build leaves iostreams
// and locales out.
#pragma once

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace mp {

// Appends one part to `out`. Strings, string views and C strings are copied as they are.
template <class T>
void StrAppend(std::string& out, const T& part) {
  using V = std::decay_t<T>;
  if constexpr (std::is_same_v<V, bool>) {
    out += part ? '1' : '0';
  } else if constexpr (std::is_same_v<V, char> || std::is_same_v<V, signed char> ||
                       std::is_same_v<V, unsigned char>) {
    out += static_cast<char>(part);
  } else if constexpr (std::is_integral_v<V>) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, part).ptr);
  } else if constexpr (std::is_floating_point_v<V>) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%g", static_cast<double>(part));
    out.append(text, static_cast<size_t>(n));
  } else {
    out += std::string_view(part);
  }
}

// All the parts one after another.
template <class... A>
std::string StrCat(const A&... parts) {
  std::string out;
  (StrAppend(out, parts), ...);
  return out;
}

}  // namespace mp
