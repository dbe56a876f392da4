/*
 * Turns live game objects into JSON, whole or one field at a time. Both routes run a component's
 * VisitFields with a JsonFields visitor: ComponentToJson takes every field, while ReadObjectField
 * names one and uses the visitor's record of the names it met for its error text. Floats pass
 * through FloatForJson on the way, so a dump and a single read spell the same value alike.
 */
#include "object_dump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/transform.h"

namespace mp {

namespace {

using Json = nlohmann::ordered_json;

Json ToJson(float v) { return FloatForJson(v); }
Json ToJson(Vec2 v) { return Json::array({FloatForJson(v.x), FloatForJson(v.y)}); }
Json ToJson(Vec3 v) {
  return Json::array({FloatForJson(v.x), FloatForJson(v.y), FloatForJson(v.z)});
}
Json ToJson(Quat q) {
  return Json::array({FloatForJson(q.x), FloatForJson(q.y), FloatForJson(q.z), FloatForJson(q.w)});
}
Json ToJson(Color c) {
  return Json::array({FloatForJson(c.r), FloatForJson(c.g), FloatForJson(c.b), FloatForJson(c.a)});
}
Json ToJson(Color32 c) { return Json::array({c.r, c.g, c.b, c.a}); }

Json PathOrNull(const GameObject* o) { return o ? Json(o->Path()) : Json(nullptr); }

// Writes fields into a JSON object: all of them, or only the one named `only`. References
// inside BeginList/EndList go into one array.
class JsonFields : public FieldVisitor {
 public:
  // Keeps a reference and a bare pointer, so both `target` and the text of `only` must outlive the
  // visitor. A null `only` means every field.
  JsonFields(Json& target, const char* only) : target_(target), only_(only) {}

  bool found() const { return found_; }
  const std::vector<std::string>& names() const { return names_; }

  void Value(const char* n, bool& v) override {
    Put(n, [&] { return Json(v); });
  }
  void Value(const char* n, int32_t& v) override {
    Put(n, [&] { return Json(v); });
  }
  void Value(const char* n, int64_t& v) override {
    Put(n, [&] { return Json(v); });
  }
  void Value(const char* n, float& v) override {
    Put(n, [&] { return ToJson(v); });
  }
  void Value(const char* n, double& v) override {
    Put(n, [&] { return Json(v); });
  }
  void Value(const char* n, std::string& v) override {
    Put(n, [&] { return Json(v); });
  }
  void Value(const char* n, Color& v) override {
    Put(n, [&] { return ToJson(v); });
  }
  void Value(const char* n, Color32& v) override {
    Put(n, [&] { return ToJson(v); });
  }
  void Value(const char* n, Vec2& v) override {
    Put(n, [&] { return ToJson(v); });
  }
  void Value(const char* n, Vec3& v) override {
    Put(n, [&] { return ToJson(v); });
  }
  void Value(const char* n, Quat& v) override {
    Put(n, [&] { return ToJson(v); });
  }
  void Value(const char* n, std::vector<int32_t>& v) override {
    Put(n, [&] { return Json(v); });
  }
  void Value(const char* n, std::vector<float>& v) override {
    Put(n, [&] { return List(v, [](float f) { return ToJson(f); }); });
  }
  void Value(const char* n, std::vector<Color>& v) override {
    Put(n, [&] { return List(v, [](Color c) { return ToJson(c); }); });
  }
  void Value(const char* n, std::vector<std::string>& v) override {
    Put(n, [&] { return Json(v); });
  }
  void Ref(const char* n, GameObject*& p) override { PutRef(n, p); }
  void Ref(const char* n, Transform*& p) override { PutRef(n, p ? p->gameObject() : nullptr); }
  void RefComponent(const char* n, Component*& p) override {
    PutRef(n, p ? p->gameObject() : nullptr);
  }
  using FieldVisitor::Ref;
  using FieldVisitor::Value;

 protected:
  // Only the outermost list makes an array. References in nested lists land in that same array,
  // because a deeper BeginList leaves `list_` as it is.
  void BeginList(const char* n, size_t size) override {
    listDepth_ += 1;
    if (listDepth_ != 1 || !Wanted(n)) return;
    Json array = Json::array();
    array.get_ref<Json::array_t&>().reserve(size);
    // Points into `target_`, whose members ordered_json keeps in a vector: the pointer holds only
    // until another key is added.
    list_ = &(target_[n] = std::move(array));
  }
  void EndList() override {
    listDepth_ -= 1;
    if (listDepth_ == 0) list_ = nullptr;
  }

 private:
  // Besides answering, this records the name (when one field is sought) and sets `found_`, so call
  // it once per field. Names deeper than the first list level are not recorded.
  bool Wanted(const char* n) {
    if (only_ && listDepth_ <= 1) names_.push_back(n);
    if (only_ && std::string_view(n) != only_) return false;
    found_ = true;
    return true;
  }
  template <class F>
  void Put(const char* n, F make) {
    // `make` runs only for a wanted field, so the others cost no conversion.
    if (Wanted(n)) target_[n] = make();
  }
  void PutRef(const char* n, const GameObject* o) {
    if (listDepth_ > 0) {
      // Inside a list the reference's own name is not used. `list_` is null when the list is not
      // the one sought, and the reference is then dropped.
      if (list_) list_->push_back(PathOrNull(o));
      return;
    }
    if (Wanted(n)) target_[n] = PathOrNull(o);
  }
  template <class T, class F>
  static Json List(const std::vector<T>& items, F each) {
    Json array = Json::array();
    auto& raw = array.get_ref<Json::array_t&>();
    raw.reserve(items.size());
    for (const T& item : items) raw.push_back(each(item));
    return array;
  }

  Json& target_;
  const char* only_;
  bool found_ = false;
  int listDepth_ = 0;
  Json* list_ = nullptr;
  std::vector<std::string> names_;
};

// Gives "none" for an empty list, so an error message never ends in a blank.
std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

}  // namespace

double FloatForJson(float v) {
  if (!std::isfinite(v)) return v;  // JSON has no NaN or infinity: they print as null
  if (v == 0.0f) return 0.0;        // -0 (say, from an angle) prints as 0
  char text[32];
  // Nine significant digits always bring a float back exactly, so the loop ends with a faithful
  // text even if no shorter one fits. 0.1f already matches at six digits ("0.1"); 16777216 fails
  // at six and seven and matches at eight. Reading the text back as a double then gives the value
  // that prints that short.
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(text, nullptr) == v) break;
  }
  return std::strtod(text, nullptr);
}

// The fields go into the same object as "type" and "enabled", so a visited field with either name
// would overwrite it. The component is not const because VisitFields hands out references to its
// live fields; the visitor only reads them.
Json ComponentToJson(Component& component) {
  Json out = Json::object();
  out["type"] = component.TypeName();
  out["enabled"] = component.enabled();
  JsonFields fields(out, nullptr);
  component.VisitFields(fields);
  return out;
}

Json ObjectToJson(GameObject& object) {
  object.MakeChildren();  // children made on demand are shown as made
  const Transform& t = *object.transform();
  Json out = Json::object();
  out["name"] = object.name;
  out["path"] = object.Path();
  out["activeSelf"] = object.activeSelf();
  out["activeInHierarchy"] = object.activeInHierarchy();
  out["tag"] = object.tag;
  out["layer"] = object.layer;
  out["position"] = ToJson(t.position());
  out["localPosition"] = ToJson(t.localPosition);
  out["localScale"] = ToJson(t.localScale);
  out["eulerAngles"] = ToJson(t.eulerAngles());
  Json children = Json::array();
  // Children are given by name only, which keeps a dump to one object instead of its whole
  // subtree.
  for (const Transform* child : t.children()) children.push_back(child->gameObject()->name);
  out["children"] = std::move(children);
  Json components = Json::array();
  for (const auto& c : object.components()) components.push_back(ComponentToJson(*c));
  out["components"] = std::move(components);
  return out;
}

// A field without a dot is looked up on the object itself, one with a dot on a component. `out` is
// written only on success.
bool ReadObjectField(GameObject& object, std::string_view field, Json& out, std::string& error) {
  object.MakeChildren();  // as in a dump: the child count and references of the made object
  const Transform& t = *object.transform();
  // The first dot splits the field: "TileData.colorNumber" gives type "TileData" and name
  // "colorNumber", and any later dot stays in the name.
  const size_t dot = field.find('.');
  if (dot == std::string_view::npos) {
    if (field == "name") {
      out = object.name;
    } else if (field == "activeSelf") {
      out = object.activeSelf();
    } else if (field == "activeInHierarchy") {
      out = object.activeInHierarchy();
    } else if (field == "tag") {
      out = object.tag;
    } else if (field == "layer") {
      out = object.layer;
    } else if (field == "position") {
      out = ToJson(t.position());
    } else if (field == "localPosition") {
      out = ToJson(t.localPosition);
    } else if (field == "localScale") {
      out = ToJson(t.localScale);
    } else if (field == "eulerAngles") {
      out = ToJson(t.eulerAngles());
    } else if (field == "localEulerAngles") {
      out = ToJson(t.localEulerAngles());
    } else if (field == "childCount") {
      out = t.childCount();
    } else {
      error = "no object field \"" + std::string(field) +
              "\" (object fields: name, activeSelf, activeInHierarchy, tag, layer, position, "
              "localPosition, localScale, eulerAngles, localEulerAngles, childCount; or "
              "Component.field)";
      return false;
    }
    return true;
  }

  const std::string_view type = field.substr(0, dot);
  const std::string name(field.substr(dot + 1));
  Component* component = nullptr;
  std::vector<std::string> types;
  // Runs on after a match without replacing it: the first component of the type wins, and `types`
  // gathers the names for the error.
  for (const auto& c : object.components()) {
    types.push_back(c->TypeName());
    if (!component && type == c->TypeName()) component = c;
  }
  if (!component) {
    error = "no component " + std::string(type) + " (components: " + Joined(types) + ")";
    return false;
  }
  // The flag is not read through VisitFields, so it is answered before the visitor runs.
  if (name == "enabled") {
    out = component->enabled();
    return true;
  }
  Json holder = Json::object();
  // `name` is a string of its own because the visitor keeps this pointer and needs it to end in a
  // zero byte, which a piece of `field` does not promise.
  JsonFields fields(holder, name.c_str());
  component->VisitFields(fields);
  // Asks the visitor rather than testing the value for null, since null is a proper result for an
  // empty reference.
  if (!fields.found()) {
    error = "no field \"" + name + "\" in " + std::string(type) +
            " (fields: " + Joined(fields.names()) + ")";
    return false;
  }
  out = std::move(holder[name]);
  return true;
}

std::string JsonLine(const Json& value) {
  // An indent of -1 keeps everything on one line. Line breaks within strings are escaped, so one
  // value stays one line.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace mp
