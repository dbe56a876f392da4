/*
 * Decides whether a JSON value equals the text a script wanted, and turns values back into text
 * for failure messages. ExpectMatches compares a lone string whole, sends other scalars to
 * ScalarMatches, and flattens a list before pairing it with the comma-separated parts of the
 * wanted text. The helpers pass string views and pointers into the caller's data, so that data has
 * to stay alive during the comparison.
 */
#include "expect.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace mp {

namespace {

using Json = nlohmann::ordered_json;

// Strips only spaces and tabs, and returns a view into the same characters.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// True only if the whole trimmed text is one finite number: "3px" leaves characters over, "1e999"
// sets errno, and "inf" parses but is not finite. strtod needs a terminated string, hence the
// copy. `out` may be overwritten even when this returns false.
bool ReadNumber(std::string_view text, double& out) {
  const std::string s(Trim(text));
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && errno == 0 && std::isfinite(out);
}

// "1, 2,3" or "[1,2,3]" -> {"1", "2", "3"}; "" -> {}.
std::vector<std::string_view> SplitList(std::string_view want) {
  want = Trim(want);
  if (want.size() >= 2 && want.front() == '[' && want.back() == ']')
    want = Trim(want.substr(1, want.size() - 2));
  std::vector<std::string_view> parts;
  // Without this, "" or "[]" would give one empty part and never match an empty list.
  if (want.empty()) return parts;
  for (;;) {
    // With no comma left, substr takes the rest as the last part. Neighbouring commas give an
    // empty part, so "1,,2" counts as three.
    const size_t comma = want.find(',');
    parts.push_back(Trim(want.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    want.remove_prefix(comma + 1);
  }
  return parts;
}

// The slack absorbs float rounding: 0.1 held as a 32-bit float is about 0.1000000015 as a double.
bool NumbersClose(double a, double b) { return std::fabs(a - b) <= kExpectTolerance; }

// One scalar against one piece of wanted text.
bool ScalarMatches(const Json& actual, std::string_view want) {
  want = Trim(want);
  double wanted = 0.0;
  if (actual.is_null()) return want == "null";
  if (actual.is_boolean()) {
    const bool b = actual.get<bool>();
    return want == (b ? "true" : "false") || want == (b ? "1" : "0");
  }
  if (actual.is_number())
    return ReadNumber(want, wanted) && NumbersClose(actual.get<double>(), wanted);
  if (actual.is_string()) {
    const std::string& s = actual.get_ref<const std::string&>();
    double have = 0.0;
    if (ReadNumber(s, have) && ReadNumber(want, wanted)) return NumbersClose(have, wanted);
    return s == want;
  }
  // Objects and arrays match nothing here.
  return false;
}

// Collects the leaves depth first, in order, as pointers into `value`. `nested` tells the caller
// that the wanted text may carry inner brackets.
void Flatten(const Json& value, std::vector<const Json*>& out, bool& nested) {
  for (const Json& item : value) {
    if (item.is_array()) {
      nested = true;
      Flatten(item, out, nested);
    } else {
      out.push_back(&item);
    }
  }
}

}  // namespace

bool ExpectMatches(const Json& actual, std::string_view want) {
  if (!actual.is_array()) {
    // A string is compared whole (it may hold commas); other scalars after trimming.
    if (actual.is_string()) {
      const std::string& s = actual.get_ref<const std::string&>();
      double have = 0.0, wanted = 0.0;
      if (ReadNumber(s, have) && ReadNumber(want, wanted)) return NumbersClose(have, wanted);
      return s == want;
    }
    return ScalarMatches(actual, want);
  }
  // A list of vectors or colours is compared flat: "[1,0,0,1],[0,1,0,1]" or "1,0,0,1,0,1,0,1".
  std::vector<const Json*> items;
  bool nested = false;
  Flatten(actual, items, nested);
  std::string flatWant;
  // Brackets are dropped only for nested lists, so strings in a flat list keep theirs. `flatWant`
  // is declared outside this block because `want` becomes a view of it.
  if (nested) {
    for (char c : want)
      if (c != '[' && c != ']') flatWant.push_back(c);
    want = flatWant;
  }
  const std::vector<std::string_view> parts = SplitList(want);
  // The counts must agree before the loop indexes both lists by the same i.
  if (parts.size() != items.size()) return false;
  for (size_t i = 0; i < parts.size(); ++i)
    if (!ScalarMatches(*items[i], parts[i])) return false;
  return true;
}

std::string ExpectText(const Json& actual) {
  if (actual.is_string()) {
    const std::string& s = actual.get_ref<const std::string&>();
    // Shows an empty string as a pair of quotes, so a message never reads "got , want".
    return s.empty() ? "\"\"" : s;
  }
  if (actual.is_array()) {
    std::string out;
    for (size_t i = 0; i < actual.size(); ++i) {
      if (i) out += ",";
      const Json& item = actual[i];
      // Inner lists get brackets and the outer one does not: [[1,2],[3]] prints as "[1,2],[3]".
      out += item.is_array() ? "[" + ExpectText(item) + "]" : ExpectText(item);
    }
    return out;
  }
  // The replace handler swaps invalid UTF-8 for a substitute character; the default one would
  // throw while a failure is being reported.
  std::string text = actual.dump(-1, ' ', false, Json::error_handler_t::replace);
  // Whole floats print as a script writes them ("3", not "3.0").
  if (actual.is_number_float() && text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
    text.resize(text.size() - 2);
  return text;
}

}  // namespace mp
