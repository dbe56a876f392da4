// How `expect` compares a field's value with the value written in a script.
//
// Rules, in order:
//   - null (an empty reference) matches "null" only;
//   - true/false match "true"/"false" (also "1"/"0");
//   - a number, a list of numbers or a vector matches when the wanted text is the same
//     count of numbers separated by commas (spaces and one pair of [] allowed) and every
//     pair differs by at most kExpectTolerance;
//   - a string is compared whole, as numbers when both sides read as numbers;
//   - a list is compared element by element with the wanted text split at commas (a list
//     of vectors or colours flat: "[1,0,0,1],[0,1,0,1]" or "1,0,0,1,0,1,0,1"), each pair
//     by the rules above.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace mp {

inline constexpr double kExpectTolerance = 1e-4;

bool ExpectMatches(const nlohmann::ordered_json& actual, std::string_view want);

// The value as a script would write it: 7, 0.5, true, null, Mia, "1,2,3" for a list.
std::string ExpectText(const nlohmann::ordered_json& actual);

}  // namespace mp
