// How `expect` compares a field's value with the wanted text.
#include "../../hosts/headless/expect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mp {
namespace {

using Json = nlohmann::ordered_json;

// One comparison: the field's value as JSON, the text as a script would write it, and whether the
// two should match. The first member only labels a failure message.
struct Case {
  const char* what;
  Json actual;
  const char* want;
  bool matches;
};

// The rows pin the tolerance between 0.00009, which passes, and 0.0002, which fails. Nested lists
// compare by their values in order, so two colours match with or without inner brackets, but four
// numbers never match eight. Plain text is compared whole, commas included, whereas a list is
// split at them.
TEST(DriverExpect, ValuesCompareAsNumbersVectorsBooleansOrText) {
  // Lists are built with Json::array because a bare brace list of pairs that start with a string
  // would become a JSON object.
  const std::vector<Case> cases = {
      {"same integer", 7, "7", true},
      {"within the tolerance", 7, "7.00009", true},
      {"outside the tolerance", 7, "7.0002", false},
      {"float read back", 0.1f, "0.1", true},
      {"number against words", 7, "seven", false},
      {"vector", Json::array({1, 2.5, -3}), "1,2.5,-3", true},
      {"vector with spaces and brackets", Json::array({1, 2.5, -3}), "[1, 2.50005, -3]", true},
      {"vector one part off", Json::array({1, 2.5, -3}), "1,2.5,-3.01", false},
      {"vector too short", Json::array({1, 2.5, -3}), "1,2.5", false},
      {"vector too long", Json::array({1, 2.5, -3}), "1,2.5,-3,0", false},
      {"text", "Mia", "Mia", true},
      {"text is case sensitive", "Mia", "mia", false},
      {"text with commas is whole", "Level 1, done", "Level 1, done", true},
      {"numeric text compares as numbers", "7", "7.0", true},
      {"true", true, "true", true},
      {"true as 1", true, "1", true},
      {"true against false", true, "false", false},
      {"false as 0", false, "0", true},
      {"true against a word", true, "yes", false},
      {"empty reference", nullptr, "null", true},
      {"empty reference against a path", nullptr, "Board", false},
      {"reference path", "Board/Tile", "Board/Tile", true},
      {"list of names", Json::array({"a", "b"}), "a,b", true},
      {"list of names, one missing", Json::array({"a", "b"}), "a", false},
      {"list of colours nested",
       Json::array({Json::array({1, 0, 0, 1}), Json::array({0, 1, 0, 1})}), "[1,0,0,1],[0,1,0,1]",
       true},
      {"list of colours flat", Json::array({Json::array({1, 0, 0, 1}), Json::array({0, 1, 0, 1})}),
       "1,0,0,1,0,1,0,1", true},
      {"list of colours, one short",
       Json::array({Json::array({1, 0, 0, 1}), Json::array({0, 1, 0, 1})}), "[1,0,0,1]", false},
      {"empty list", Json::array(), "", true},
      {"empty list against a value", Json::array(), "1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpectMatches(c.actual, c.want), c.matches)
        << c.what << ": " << c.actual.dump() << " vs \"" << c.want << "\"";
  }
}

// Whole floats lose their fraction but keep their own zeros, so 30.0 becomes "30" and not "3". A
// list drops its outer brackets and keeps the inner ones. Empty text is shown as two quotes, so
// that a failure line does not seem to lack its value.
TEST(DriverExpect, TheActualValueIsShownAsAScriptWouldWriteIt) {
  // The values are wrapped with parentheses, since braces could make a one-element array of them.
  EXPECT_EQ(ExpectText(Json(7)), "7");
  EXPECT_EQ(ExpectText(Json(0.5)), "0.5");
  EXPECT_EQ(ExpectText(Json(3.0)), "3");
  EXPECT_EQ(ExpectText(Json(30.0)), "30");
  EXPECT_EQ(ExpectText(Json(true)), "true");
  EXPECT_EQ(ExpectText(Json(nullptr)), "null");
  EXPECT_EQ(ExpectText(Json("Mia Rose")), "Mia Rose");
  EXPECT_EQ(ExpectText(Json("")), "\"\"");
  EXPECT_EQ(ExpectText(Json::array({1, 2, 3})), "1,2,3");
  EXPECT_EQ(ExpectText(Json::array({Json::array({1, 0}), Json::array({0, 1})})), "[1,0],[0,1]");
}

}  // namespace
}  // namespace mp
