/*
 * Turns the opaque handles given to callers into objects and back, and checks each use.
 * registerObject fills a slot, either reused from the free list or appended, and bumps its
 * generation. lookupObject and unregisterObject go through slotOf, which accepts a handle only
 * when its index, generation and kind all match, and records any other non-null handle as misuse.
 * A freed slot keeps its generation, so an old handle to it stays recognisably dead until the slot
 * is reused. liveObjectReport lists what is still held and what was misused since
 * startObjectReportAfresh.
 */
#include "platform/objects/object_table.h"

#include <cstdio>

namespace {

// One slot per index; kind Free marks a slot on the free list, whose generation waits for the next
// registration to bump it.
struct Slot {
    ObjectKind kind = ObjectKind::Free;
    uint32_t generation = 0;
    void* object = nullptr;
    const char* label = "";
    // Set only by registerStockObject, and cleared again by each registration of the slot.
    bool stock = false;
    bool inherited = false;  // alive when the report was started afresh: left out of it
};

// Callers hold handles as pointers, so a handle fits in one: the slot's index + 1 in its low bits
// and the slot's generation above them, 32 bits of each where pointers have 64, and 20 bits of
// index and 12 of generation where they have 32 (WebAssembly). There a handle of a slot reused
// 4096 times over looks alive again; 64-bit handles take 2^32 reuses.
constexpr unsigned generationShift = sizeof(uintptr_t) >= 8 ? 32 : 20;
// This is also the slot limit: index + 1 must fit below generationShift, so at most indexMask
// slots can exist.
constexpr uint64_t indexMask = (uint64_t(1) << generationShift) - 1;
constexpr uint32_t generationMask = sizeof(uintptr_t) >= 8 ? 0xFFFFFFFFu : (1u << (32 - generationShift)) - 1;

// The handle 0 wraps to the largest index here, past any table, so callers reject it by size or by
// testing for 0 first.
uint64_t indexOf(ObjectHandle handle) { return (handle & indexMask) - 1; }
uint32_t generationOf(ObjectHandle handle) { return static_cast<uint32_t>(handle >> generationShift); }
// On 64 bits, generation 1 and index 0 give 0x100000001; the low part is at least 1, so no issued
// handle is 0.
ObjectHandle handleFor(uint32_t generation, uint64_t index) {
    return (static_cast<ObjectHandle>(generation) << generationShift) | (index + 1);
}

struct Table {
    std::vector<Slot> slots;
    // Indices of freed slots, taken back last-freed first.
    std::vector<uint32_t> freeSlots;
    std::vector<std::string> misuse;
};

void (*objectObserver)(bool created, const char* call) = nullptr;

// Built on the first call, so it exists whenever the first registration comes.
Table& table() {
    static Table instance;
    return instance;
}

const char* kindName(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::DeviceContext: return "device context";
    case ObjectKind::Bitmap: return "bitmap";
    case ObjectKind::Font: return "font";
    case ObjectKind::Graphics: return "graphics";
    case ObjectKind::Brush: return "brush";
    case ObjectKind::Image: return "image";
    case ObjectKind::ImageAttributes: return "image attributes";
    case ObjectKind::FontFamily: return "font family";
    case ObjectKind::GdiplusFont: return "GDI+ font";
    case ObjectKind::StringFormat: return "string format";
    case ObjectKind::Stream: return "stream";
    case ObjectKind::Free: break;
    }
    return "dead handle";
}

// A null handle gives null silently. A live slot of another kind is misuse by kind. A freed slot,
// a stale generation or an index beyond the table is misuse as a dead or unknown handle.
Slot* slotOf(ObjectHandle handle, ObjectKind kind, const char* call) {
    if (handle == 0) return nullptr;
    Table& t = table();
    uint64_t index = indexOf(handle);
    uint32_t generation = generationOf(handle);
    if (index < t.slots.size()) {
        Slot& slot = t.slots[index];
        if (slot.generation == generation && slot.kind == kind) return &slot;
        if (slot.generation == generation && slot.kind != ObjectKind::Free) {
            recordMisuse(
                call, std::string("a ") + kindName(slot.kind) + " handle where a " + kindName(kind) + " was expected");
            return nullptr;
        }
    }
    recordMisuse(call, std::string("a dead or unknown ") + kindName(kind) + " handle");
    return nullptr;
}

}  // namespace

ObjectHandle registerStockObject(ObjectKind kind, void* object, const char* label) {
    ObjectHandle handle = registerObject(kind, object, label);
    // Marked after registerObject, because registerObject clears the flag.
    if (handle) table().slots[indexOf(handle)].stock = true;
    return handle;
}

bool isStockObject(ObjectHandle handle) {
    uint64_t index = indexOf(handle);
    const Table& t = table();
    // Only the handle issued at the stock registration passes; an older handle for the same slot
    // has another generation.
    return handle != 0 && index < t.slots.size() && t.slots[index].stock &&
           t.slots[index].generation == generationOf(handle);
}

ObjectKind kindOfObject(ObjectHandle handle) {
    uint64_t index = indexOf(handle);
    const Table& t = table();
    if (handle == 0 || index >= t.slots.size()) return ObjectKind::Free;
    const Slot& slot = t.slots[index];
    return slot.generation == generationOf(handle) ? slot.kind : ObjectKind::Free;
}

ObjectHandle registerObject(ObjectKind kind, void* object, const char* label) {
    Table& t = table();
    uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        // Every slot a handle can name is taken: the creation fails as for want of memory.
        if (t.slots.size() >= indexMask) return 0;
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& slot = t.slots[index];
    // Bumped on every registration, so handles from the slot's earlier occupant stop matching; on
    // 32-bit targets (4095 + 1) & 4095 wraps to 0.
    slot.generation = (slot.generation + 1) & generationMask;
    slot.kind = kind;
    slot.object = object;
    slot.label = label;
    slot.stock = false;
    slot.inherited = false;
    if (objectObserver) objectObserver(true, label);
    return handleFor(slot.generation, index);
}

void* lookupObject(ObjectHandle handle, ObjectKind kind, const char* call) {
    Slot* slot = slotOf(handle, kind, call);
    return slot ? slot->object : nullptr;
}

void* unregisterObject(ObjectHandle handle, ObjectKind kind, const char* call) {
    Slot* slot = slotOf(handle, kind, call);
    // A stock handle is not misuse here: the caller gets null and frees nothing.
    if (!slot || slot->stock) return nullptr;
    void* object = slot->object;
    slot->kind = ObjectKind::Free;
    slot->object = nullptr;
    // The generation stays as it was, so the old handle now meets kind Free in slotOf and is
    // reported as dead.
    table().freeSlots.push_back(static_cast<uint32_t>(slot - table().slots.data()));
    if (objectObserver) objectObserver(false, call);
    return object;
}

void forEachLiveObject(ObjectKind kind, void (*visit)(ObjectHandle, void*, void*), void* context) {
    Table& t = table();
    for (size_t i = 0; i < t.slots.size(); ++i) {
        Slot slot = t.slots[i];  // a copy: the visitor may unregister it
        if (slot.kind != kind) continue;
        visit(handleFor(slot.generation, i), slot.object, context);
    }
}

void recordMisuse(const char* call, const std::string& what) {
    table().misuse.push_back(std::string(call) + ": " + what);
}

LiveObjectReport liveObjectReport() {
    LiveObjectReport report;
    for (const Slot& slot : table().slots) {
        // Stock objects are meant to stay, and inherited ones were alive before the report was
        // started afresh.
        if (slot.kind == ObjectKind::Free || slot.stock || slot.inherited) continue;
        report.live.push_back(std::string(kindName(slot.kind)) + " from " + slot.label);
    }
    // Copied, so misuse recorded later leaves a report already taken unchanged.
    report.misuse = table().misuse;
    return report;
}

void startObjectReportAfresh() {
    Table& t = table();
    // Free slots are marked false, so an object registered later is reported; registerObject also
    // clears the mark when it reuses a slot.
    for (Slot& slot : t.slots) slot.inherited = slot.kind != ObjectKind::Free;
    t.misuse.clear();
}

std::string formatLiveObjectReport(const LiveObjectReport& report) {
    std::string text;
    for (const std::string& line : report.live) text += "never released: " + line + "\n";
    for (const std::string& line : report.misuse) text += "misuse: " + line + "\n";
    return text;
}

void observeObjects(void (*observer)(bool created, const char* call)) { objectObserver = observer; }
