// deepCopy: the copy behind _copy. Arrays, dictionaries and objects are copied
// into new storage, level by level; keys, handles and every other value are
// copied plainly (handles stay shared).
//
// The walk keeps its own stack of containers being filled, so the depth of a
// structure never becomes depth of the native stack. A container met again
// inside itself (a cycle) is not copied again: the element refers to the copy
// already being built, so the copy has the same shape as the source. A
// container that is merely shared by two branches, without containing itself,
// is copied once per branch, like any other element.
#include "values/Storage.h"

#include <unordered_map>
#include <vector>

namespace vorn {
namespace {

// One container whose copy is being filled. Exactly one of the array and
// dictionary pairs is in use.
struct CopyFrame {
    const ArrayStorage* sourceArray = nullptr;
    ArrayStorage* targetArray = nullptr;
    size_t index = 0;
    const DictStorage* sourceDict = nullptr;
    DictStorage* targetDict = nullptr;
    DictStorage::Map::const_iterator next;
};

class DeepCopier {
  public:
    // Makes `target` a new container of `source`'s kind and schedules its
    // filling.
    void begin(Value& target, const Value& source) {
        if (source.is(ValueType::Array)) {
            const ArrayStorage* from = source.array();
            target = Value::makeArray(from ? static_cast<int64_t>(from->items.size()) : 0);
            if (!from || !target.array()) return;
            CopyFrame frame;
            frame.sourceArray = from;
            frame.targetArray = target.array();
            frames_.push_back(frame);
            remember(from, target.array());
            return;
        }
        // DICT or CLASS: an object keeps its kind and attributes.
        target = Value::makeDict();
        target.retag(source.type());
        target.mergeAttrs(source);
        const DictStorage* from = source.dict();
        if (!from) return;
        CopyFrame frame;
        frame.sourceDict = from;
        frame.targetDict = target.dict();
        frame.targetDict->expectEntries(from->entries.size());
        frame.next = from->entries.begin();
        frames_.push_back(frame);
        remember(from, target.dict());
    }

    void run() {
        while (!frames_.empty()) {
            CopyFrame& frame = frames_.back();
            if (frame.sourceArray) {
                if (frame.index >= frame.sourceArray->items.size() ||
                    frame.index >= frame.targetArray->items.size()) {
                    finishTop(frame.sourceArray);
                    continue;
                }
                const Value& element = frame.sourceArray->items[frame.index];
                Value& slot = frame.targetArray->items[frame.index];
                ++frame.index;
                copyElement(slot, element); // may push: `frame` is not used after this
                continue;
            }
            if (frame.next == frame.sourceDict->entries.end()) {
                finishTop(frame.sourceDict);
                continue;
            }
            const auto& [key, mapped] = *frame.next;
            ++frame.next;
            auto& entries = frame.targetDict->entries;
            if (mapped.isContainer()) {
                auto inserted = entries.emplace_hint(entries.end(), key, Value());
                copyElement(inserted->second, mapped);
            } else {
                entries.emplace_hint(entries.end(), key, mapped);
            }
        }
    }

  private:
    void copyElement(Value& slot, const Value& element) {
        if (!element.isContainer()) {
            slot = element;
            return;
        }
        const RefCounted* storage = element.is(ValueType::Array)
                                        ? static_cast<const RefCounted*>(element.array())
                                        : static_cast<const RefCounted*>(element.dict());
        auto cycle = !storage || isUniquelyOwned(storage) ? copies_.end() : copies_.find(storage);
        if (cycle == copies_.end()) {
            begin(slot, element);
            return;
        }
        // The element is a container still being copied further up: refer to
        // its copy.
        if (element.is(ValueType::Array)) {
            slot = Value::adoptArray(cycle->second);
        } else {
            slot = Value::adoptDict(cycle->second);
            slot.retag(element.type());
            slot.mergeAttrs(element);
        }
    }

    void remember(const RefCounted* source, void* copy) {
        if (!isUniquelyOwned(source)) copies_.emplace(source, copy);
    }

    void finishTop(const RefCounted* source) {
        if (!isUniquelyOwned(source)) copies_.erase(source);
        frames_.pop_back();
    }

    std::vector<CopyFrame> frames_;
    // Source storage -> its copy, for the shared containers on the current path.
    std::unordered_map<const void*, void*> copies_;
};

} // namespace

Value deepCopy(const Value& source) {
    if (!source.isContainer()) return source;
    // A holder of our own, so that the outermost container counts the path
    // to it even when `source` is one of its own elements.
    Value root = source;
    Value copy;
    DeepCopier copier;
    copier.begin(copy, root);
    copier.run();
    return copy;
}

} // namespace vorn
