/*
 * Keeps the process-wide table that turns handles back into objects. Constructors claim a slot and
 * the destructor releases it, so a handle resolves only while its own object lives.
 */
#include "platform/core/Object.h"

namespace cubeisles {
namespace {
struct Slot {
    Object* Ptr = nullptr;
    std::uint32_t Generation = 1;
};
struct Table {
    std::vector<Slot> Slots{Slot{}};  // slot 0 stays empty so a zero handle never resolves
    std::vector<std::uint32_t> Free;
};
Table& Objects() {
    // Built on first use, so objects constructed during static initialisation find it ready.
    static Table table;
    return table;
}

ObjectHandle Register(Object* object) {
    auto& t = Objects();
    std::uint32_t index;
    if (!t.Free.empty()) {
        index = t.Free.back();
        t.Free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.Slots.size());
        t.Slots.push_back(Slot{});
    }
    t.Slots[index].Ptr = object;
    return ObjectHandle{index, t.Slots[index].Generation};
}
}  // namespace

Object::Object() : _handle(Register(this)) {}
Object::Object(std::string name) : _name(std::move(name)), _handle(Register(this)) {}
// The destroy request is not copied.
Object::Object(const Object& other) : _name(other._name), _handle(Register(this)) {}

Object::~Object() {
    auto& t = Objects();
    auto& slot = t.Slots[_handle.Index];
    slot.Ptr = nullptr;
    // Outdates old handles before the slot is reused: one holding generation 1 no longer matches
    // 2.
    slot.Generation += 1;
    t.Free.push_back(_handle.Index);
}

Object* Object::Resolve(ObjectHandle handle) {
    auto& t = Objects();
    if (handle.Index == 0 || handle.Index >= t.Slots.size()) return nullptr;
    const auto& slot = t.Slots[handle.Index];
    return slot.Generation == handle.Generation ? slot.Ptr : nullptr;
}

}  // namespace cubeisles
