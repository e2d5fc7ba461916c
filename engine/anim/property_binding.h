// The property-binding registry: maps (component type name, property name) to a setter, so a
// clip's float tracks can drive properties of components this module does not know (a UI
// element's anchored position, scale, alpha). The owner of a component type registers its
// properties once; a clip player resolves each track once and then only calls the setter.
// "Transform" is built in: localPosition.x/y/z, localScale.x/y/z, localEulerAngles.x/y/z.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/scene/object.h"

namespace sk {

class PropertyBindings {
public:
    struct Entry {
        std::string type;
        std::string property;
        std::function<Component*(GameObject&)> find;          // the component on an object
        std::function<void(Component&, float)> set;           // component properties
        std::function<void(Transform&, float)> setTransform;  // built-in transform properties
    };

    // Registers (or replaces) a setter for property `property` of components of type T,
    // addressed in clips as `typeName`. Process-wide; register before clips are played.
    template <class T>
    static void Register(std::string typeName, std::string property,
                         std::function<void(T&, float)> setter) {
        auto e = std::make_shared<Entry>();
        e->type = std::move(typeName);
        e->property = std::move(property);
        e->find = [](GameObject& o) -> Component* { return o.GetComponent<T>(); };
        e->set = [fn = std::move(setter)](Component& c, float v) { fn(static_cast<T&>(c), v); };
        Add(std::move(e));
    }

    static bool IsRegistered(std::string_view type, std::string_view property);
    // Removes every registration except the built-in transform properties (for tests).
    static void ResetForTests();

    static std::shared_ptr<const Entry> Lookup(std::string_view type, std::string_view property);

private:
    static void Add(std::shared_ptr<Entry> entry);
};

// A property resolved on one object: calls the setter while the target still exists.
class BoundProperty {
public:
    BoundProperty() = default;
    // Null result (operator bool false) when the type or property is unknown or the object
    // carries no component of that type.
    static BoundProperty Resolve(GameObject& object, std::string_view type, std::string_view property);

    explicit operator bool() const { return static_cast<bool>(entry_); }
    // False when the target has died meanwhile.
    bool Set(float value) const;

private:
    std::shared_ptr<const PropertyBindings::Entry> entry_;
    ObjectRef object_;
    Handle component_;
    Component* raw_ = nullptr;
};

}  // namespace sk
