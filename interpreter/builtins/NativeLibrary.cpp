#include "builtins/NativeLibrary.h"

#include "platform/SharedLibrary.h"
#include "values/LiveHandles.h"

#include <atomic>
#include <cstring>

namespace vorn {
namespace {

struct LoadedLibraries {
    std::mutex lock;
    std::unordered_map<const void*, std::shared_ptr<NativeLibrary>> byAddress;
};

LoadedLibraries& loadedLibraries() {
    static LoadedLibraries* instance = new LoadedLibraries; // never destroyed: threads may outlive main's exit
    return *instance;
}

// A number for each library record, never given twice.
uint64_t nextSerial() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

template <class Function>
Function symbol(void* module, const char* name) {
    return reinterpret_cast<Function>(findSharedLibrarySymbol(module, name));
}

} // namespace

NativeLibrary::NativeLibrary(void* module)
    : createParams(symbol<CreateParams>(module, "create_params")),
      addInt(symbol<AddInt>(module, "add_int")),
      addDouble(symbol<AddDouble>(module, "add_double")),
      addString(symbol<AddString>(module, "add_string")),
      addPtr(symbol<AddPointer>(module, "add_ptr")),
      deleteParams(symbol<DeleteParams>(module, "delete_params")),
      module_(module),
      serial_(nextSerial()) {}

NativeLibrary::~NativeLibrary() {
    closeSharedLibrary(module_);
}

VornNativeFunction NativeLibrary::function(std::string_view name) {
    // Scripts call one export in a loop: the last one this thread found is
    // answered without a lock. The serial tells this library from one loaded
    // later at the same address.
    struct LastFound {
        uint64_t serial = 0;
        std::string name;
        VornNativeFunction address = nullptr;
    };
    thread_local LastFound last;
    if (last.serial == serial_ && last.name == name) return last.address;
    VornNativeFunction address = lookUp(name);
    last.serial = serial_;
    last.name.assign(name);
    last.address = address;
    return address;
}

VornNativeFunction NativeLibrary::lookUp(std::string_view name) {
    std::lock_guard guard(lock_);
    auto found = functions_.find(name);
    if (found != functions_.end()) return found->second;
    std::string key(name);
    // A name with a NUL byte would find a shorter name's export.
    VornNativeFunction address = key.find('\0') == std::string::npos
                                     ? symbol<VornNativeFunction>(module_, key.c_str())
                                     : nullptr;
    functions_.emplace(std::move(key), address);
    return address;
}

Value loadNativeLibrary(const std::string& path) {
    void* module = openSharedLibrary(path);
    if (!module) return Value::handle(nullptr, HandleKind::Library);
    auto library = std::make_shared<NativeLibrary>(module);
    LoadedLibraries& loaded = loadedLibraries();
    {
        std::lock_guard guard(loaded.lock);
        loaded.byAddress[library.get()] = library;
    }
    liveHandles::add(library.get(), HandleKind::Library);
    return Value::handle(library.get(), HandleKind::Library);
}

std::shared_ptr<NativeLibrary> findNativeLibrary(const Value& handle) {
    // The table of loaded libraries alone says which are open: a library
    // leaves it when freed.
    void* address = handle.handle();
    if (!address || handle.handleKind() != HandleKind::Library) return nullptr;
    LoadedLibraries& loaded = loadedLibraries();
    std::lock_guard guard(loaded.lock);
    auto found = loaded.byAddress.find(address);
    return found == loaded.byAddress.end() ? nullptr : found->second;
}

void freeNativeLibrary(const Value& handle) {
    void* address = liveHandles::open(handle, HandleKind::Library);
    if (!address || !liveHandles::remove(address, HandleKind::Library)) return;
    std::shared_ptr<NativeLibrary> library;
    LoadedLibraries& loaded = loadedLibraries();
    {
        std::lock_guard guard(loaded.lock);
        auto found = loaded.byAddress.find(address);
        if (found == loaded.byAddress.end()) return;
        library = std::move(found->second);
        loaded.byAddress.erase(found);
    }
    // The library is unloaded here, or by the last call still using it.
}

Value slotValue(const ParamItem& item) {
    if (!item.data) return Value();
    switch (item.kind) {
    case VORN_SLOT_INT: {
        long long number;
        std::memcpy(&number, item.data, sizeof number);
        return Value(static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(number))));
    }
    case VORN_SLOT_DOUBLE: {
        double number;
        std::memcpy(&number, item.data, sizeof number);
        return Value::floating(number);
    }
    case VORN_SLOT_STRING:
        if (item.size < 0) return Value();
        return Value(std::string_view(static_cast<const char*>(item.data), static_cast<size_t>(item.size)));
    case VORN_SLOT_POINTER: {
        void* pointer;
        std::memcpy(&pointer, item.data, sizeof pointer);
        return Value::handle(pointer, HandleKind::Raw);
    }
    default: return Value();
    }
}

} // namespace vorn
