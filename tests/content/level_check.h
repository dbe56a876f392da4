// The level author's check of a content folder, stricter than what the game needs to play:
// every level of levels.json is read as the author wrote it and judged colour by colour.
//
// Problems, one line each, "levels.json: level 3 \"Flower\": <problem>":
//   - an image that cannot be read (missing, not a PNG, damaged), naming the file;
//   - a picture with more than 19 colours (the numbers 1..19 must all be distinct);
//   - a colour in the order's bottom row that the picture does not have;
//   - a picture colour the order leaves out (the picture could never be finished);
//   - two picture colours within kNearColour of each other in every channel: the mark of a
//     lossy or smoothed picture, whose stray shades would each become a colour to paint;
//   - a picture that differs from what its art file (art/<stem>.txt) draws.
#pragma once

#include <string>
#include <vector>

namespace mp::content_check {

inline constexpr int kNearColour = 6;  // 8-bit channel difference that counts as "the same"

std::vector<std::string> CheckLevels(const std::string& dir);

}  // namespace mp::content_check
