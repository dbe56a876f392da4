// Game objects as JSON, for the driver's `dump` and `expect` commands.
//
//   {"name":"Tile","path":"Board/Tile","activeSelf":true,"activeInHierarchy":true,
//    "tag":"Untagged","layer":0,"position":[x,y,z],"localPosition":[..],"localScale":[..],
//    "eulerAngles":[..],"children":["Label"],
//    "components":[{"type":"TileData","enabled":true,"colorNumber":7,...}]}
//
// Field values: numbers as JSON numbers (floats at their shortest exact spelling, so 0.1f
// prints 0.1 and 1.0f prints 1.0; -0 prints 0.0), vectors as [x,y(,z)], quaternions as
// [x,y,z,w], Color as [r,g,b,a] floats, Color32 as [r,g,b,a] bytes, lists as arrays,
// references as the referenced object's path ("Board/Tile") or null. A component's fields
// come in the order its VisitFields lists them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace mp {

class Component;
class GameObject;

// Float to the double whose shortest spelling is the float's shortest spelling.
double FloatForJson(float v);

// Every field of one component, with "type" and "enabled" first.
nlohmann::ordered_json ComponentToJson(Component& component);

// The whole object as described above.
nlohmann::ordered_json ObjectToJson(GameObject& object);

// One field of an object, as `expect` reads it: an object field (name, activeSelf,
// activeInHierarchy, tag, layer, position, localPosition, localScale, eulerAngles,
// localEulerAngles, childCount) or "Component.field" of the first component of that type
// (the field "enabled" is the component's enabled flag). False with `error` when there is
// no such component or field.
bool ReadObjectField(GameObject& object, std::string_view field, nlohmann::ordered_json& out,
                     std::string& error);

// One line of JSON; text that is not valid UTF-8 is replaced, never thrown about.
std::string JsonLine(const nlohmann::ordered_json& value);

}  // namespace mp
