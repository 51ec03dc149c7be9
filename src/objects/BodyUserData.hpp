#pragma once

#include <box2d/b2_body.h>

#include <memory>
#include <string>
#include <typeinfo>

/// Leads from a physics body back to the scene object that owns it.
struct BodyUserData
{
    /// The object's class name as run-time type information gives it; informative only.
    std::string typeName;
    /// The whole object, as its own class (and so also as its SFML shape, its first base).
    void* object = nullptr;
};

/// Makes a record for `object` and stores its address as the user data of the object's body.
/// The caller keeps the record alive for as long as the body exists.
template <class Object> std::unique_ptr<BodyUserData> attachUserData(Object& object)
{
    auto record = std::make_unique<BodyUserData>();
    record->typeName = typeid(object).name();
    record->object = static_cast<void*>(&object);
    object.body->GetUserData().pointer = reinterpret_cast<uintptr_t>(record.get());
    return record;
}

/// The record stored on `body`, or null when it has none.
inline BodyUserData* userDataOf(b2Body* body)
{
    return reinterpret_cast<BodyUserData*>(body->GetUserData().pointer);
}
