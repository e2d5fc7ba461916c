/*
 * Keeps one process-wide list of setters, filled with the transform axes on first use, and binds
 * them to single objects. Resolving looks an entry up by type and property name and stores it with
 * a reference to its target; setting then skips the name search and checks only that the target is
 * still there. Entries are shared pointers, so a bound property keeps the setter it was resolved
 * with even after the registry replaces or drops it.
 */
#include "engine/anim/property_binding.h"

#include <vector>

#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace sk {

namespace {

using EntryPtr = std::shared_ptr<PropertyBindings::Entry>;

// An entry with setTransform filled and find and set left empty; resolving and setting both test
// setTransform first to tell the two kinds apart.
EntryPtr TransformEntry(std::string property, std::function<void(Transform&, float)> set) {
    auto e = std::make_shared<PropertyBindings::Entry>();
    e->type = "Transform";
    e->property = std::move(property);
    e->setTransform = std::move(set);
    return e;
}

template <class Get, class Set>
void AddVectorAxes(std::vector<EntryPtr>& out, const std::string& name, Get get, Set set) {
    for (int axis = 0; axis < 3; ++axis) {
        static const char* const kAxis[] = {".x", ".y", ".z"};
        out.push_back(TransformEntry(name + kAxis[axis], [axis, get, set](Transform& t, float v) {
            // Each axis is a separate track, so the whole vector is read, one component changed
            // and the vector written back: setting .x to 1 on (0, 2, 3) gives (1, 2, 3).
            Vec3 value = get(t);
            value[axis] = v;
            set(t, value);
        }));
    }
}

std::vector<EntryPtr> BuiltIns() {
    std::vector<EntryPtr> out;
    AddVectorAxes(out, "localPosition", [](Transform& t) { return t.localPosition(); },
                  [](Transform& t, const Vec3& v) { t.SetLocalPosition(v); });
    AddVectorAxes(out, "localScale", [](Transform& t) { return t.localScale(); },
                  [](Transform& t, const Vec3& v) { t.SetLocalScale(v); });
    AddVectorAxes(out, "localEulerAngles", [](Transform& t) { return t.localEulerAngles(); },
                  [](Transform& t, const Vec3& v) { t.SetLocalEulerAngles(v); });
    return out;
}

std::vector<EntryPtr>& Registry() {
    // A function-local static is built on the first call, so registrations made during static
    // initialisation of other sources still find the built-ins in place.
    static std::vector<EntryPtr> entries = BuiltIns();
    return entries;
}

}  // namespace

void PropertyBindings::Add(std::shared_ptr<Entry> entry) {
    // A type and property pair occurs once in the list, so Lookup can stop at its first match.
    for (EntryPtr& e : Registry())
        if (e->type == entry->type && e->property == entry->property) {
            e = std::move(entry);
            return;
        }
    Registry().push_back(std::move(entry));
}

std::shared_ptr<const PropertyBindings::Entry> PropertyBindings::Lookup(std::string_view type,
                                                                        std::string_view property) {
    for (const EntryPtr& e : Registry())
        if (e->type == type && e->property == property) return e;
    return nullptr;
}

bool PropertyBindings::IsRegistered(std::string_view type, std::string_view property) {
    return Lookup(type, property) != nullptr;
}

void PropertyBindings::ResetForTests() { Registry() = BuiltIns(); }

BoundProperty BoundProperty::Resolve(GameObject& object, std::string_view type,
                                     std::string_view property) {
    BoundProperty b;
    auto entry = PropertyBindings::Lookup(type, property);
    if (!entry) return b;
    // Transform properties need no component search; the object reference alone is enough to reach
    // the target later.
    if (entry->setTransform) {
        b.entry_ = std::move(entry);
        b.object_ = ObjectRef(&object);
        return b;
    }
    Component* c = entry->find ? entry->find(object) : nullptr;
    if (!c) return b;
    b.entry_ = std::move(entry);
    b.object_ = ObjectRef(&object);
    b.component_ = c->handle();
    b.raw_ = c;
    return b;
}

bool BoundProperty::Set(float value) const {
    if (!entry_) return false;
    if (entry_->setTransform) {
        GameObject* o = object_.get();
        if (!o) return false;
        entry_->setTransform(o->transform(), value);
        return true;
    }
    Scene* s = Scene::Current();
    // The handle is checked before raw_ is touched, since the pointer alone cannot tell whether
    // its component still exists. With no current scene the handle cannot be resolved, and the
    // call returns false.
    if (!s || !s->ResolveComponent(component_) || raw_->IsDestroyed()) return false;
    entry_->set(*raw_, value);
    return true;
}

}  // namespace sk
