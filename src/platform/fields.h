// Field reflection for components: one VisitFields() per component lists its fields by
// name. The engine uses it to fix references when a template is copied (references
// inside the copied tree are pointed at the copy), and the driver uses it to dump a
// component as JSON and to read one field for `expect`.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/color.h"
#include "platform/inline_vector.h"
#include "platform/math.h"

namespace mp {

class Component;
class GameObject;
class Transform;

// A component's short list of references (a tile's particle systems): up to two are kept
// inside the component, so copies of a template cost no allocation for them.
template <class T>
using RefList = InlineVector<T*, 2>;

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  // Plain values.
  virtual void Value(const char* name, bool& v) = 0;
  virtual void Value(const char* name, int32_t& v) = 0;
  virtual void Value(const char* name, int64_t& v) = 0;
  virtual void Value(const char* name, float& v) = 0;
  virtual void Value(const char* name, double& v) = 0;
  virtual void Value(const char* name, std::string& v) = 0;
  virtual void Value(const char* name, Color& v) = 0;
  virtual void Value(const char* name, Color32& v) = 0;
  virtual void Value(const char* name, Vec2& v) = 0;
  virtual void Value(const char* name, Vec3& v) = 0;
  virtual void Value(const char* name, Quat& v) = 0;
  virtual void Value(const char* name, std::vector<int32_t>& v) = 0;
  virtual void Value(const char* name, std::vector<float>& v) = 0;
  virtual void Value(const char* name, std::vector<Color>& v) = 0;
  virtual void Value(const char* name, std::vector<std::string>& v) = 0;

  // References to objects of the scene. A visitor may replace the pointer (cloning does).
  virtual void Ref(const char* name, GameObject*& p) = 0;
  virtual void Ref(const char* name, Transform*& p) = 0;
  virtual void RefComponent(const char* name, Component*& p) = 0;

  // Sugar: enumerations as 32-bit integers, typed component pointers, lists of references.
  template <class E>
  requires std::is_enum_v<E>
  void Value(const char* name, E& e) {
    int32_t v = static_cast<int32_t>(e);
    Value(name, v);
    e = static_cast<E>(v);
  }
  template <class T>
  requires std::is_base_of_v<Component, T>
  void Ref(const char* name, T*& p) {
    Component* c = p;
    RefComponent(name, c);
    p = static_cast<T*>(c);
  }
  template <class T>
  void Ref(const char* name, std::vector<T*>& list) {
    BeginList(name, list.size());
    for (T*& p : list) Ref(name, p);
    EndList();
  }
  template <class T, size_t N>
  void Ref(const char* name, InlineVector<T*, N>& list) {
    BeginList(name, list.size());
    for (T*& p : list) Ref(name, p);
    EndList();
  }

 protected:
  // Brackets the entries of a list of references (dumps print them as one JSON array).
  virtual void BeginList(const char* /*name*/, size_t /*size*/) {}
  virtual void EndList() {}
};

}  // namespace mp
