/*
 * Builds a flat list of API entries from a JSON text that has a "builtins" list, four method lists
 * under "methods" and a "library" list. Every lookup scans that list in order, so the table's
 * order decides which match comes first. groupTitle gives each group the short label that hover
 * text shows.
 */
#include "ApiTable.h"

#include "ApiTableText.h"

#include <nlohmann/json.hpp>

namespace vorn::lsp {

ApiTable::ApiTable(std::string_view json) {
    auto table = nlohmann::json::parse(json);
    // Appends in list order, so entries_ holds builtins, then string, array, dictionary and object
    // methods, then library functions. A missing field or a non-string value makes at() or get()
    // throw, and the table is never built.
    auto addGroup = [this](ApiGroup group, const nlohmann::json& list) {
        for (const auto& item : list)
            entries_.push_back({group, item.at("name").get<std::string>(), item.at("signature").get<std::string>(),
                                item.at("description").get<std::string>()});
    };
    addGroup(ApiGroup::Builtin, table.at("builtins"));
    const auto& methods = table.at("methods");
    addGroup(ApiGroup::StringMethod, methods.at("string"));
    addGroup(ApiGroup::ArrayMethod, methods.at("array"));
    addGroup(ApiGroup::DictMethod, methods.at("dict"));
    addGroup(ApiGroup::ObjectMethod, methods.at("object"));
    addGroup(ApiGroup::Library, table.at("library"));
}

// A function-local static is parsed once, on first call, with thread-safe initialisation; if
// parsing throws, the exception leaves this call and the next call tries again.
const ApiTable& ApiTable::instance() {
    static const ApiTable table(kApiTableText);
    return table;
}

std::vector<const ApiEntry*> ApiTable::inGroup(ApiGroup group) const {
    std::vector<const ApiEntry*> found;
    for (const ApiEntry& entry : entries_)
        if (entry.group == group) found.push_back(&entry);
    return found;
}

// A name found in several method groups yields one entry per group, in table order.
std::vector<const ApiEntry*> ApiTable::methodsNamed(std::string_view name) const {
    std::vector<const ApiEntry*> found;
    for (const ApiEntry& entry : entries_)
        if (entry.group != ApiGroup::Builtin && entry.group != ApiGroup::Library && entry.name == name)
            found.push_back(&entry);
    return found;
}

// Returns the first match in table order, or nullptr when there is none.
const ApiEntry* ApiTable::find(ApiGroup group, std::string_view name) const {
    for (const ApiEntry& entry : entries_)
        if (entry.group == group && entry.name == name) return &entry;
    return nullptr;
}

const char* groupTitle(ApiGroup group) {
    switch (group) {
    case ApiGroup::Builtin: return "built-in";
    case ApiGroup::StringMethod: return "string method";
    case ApiGroup::ArrayMethod: return "array method";
    case ApiGroup::DictMethod: return "dictionary method";
    case ApiGroup::ObjectMethod: return "object method";
    case ApiGroup::Library: return "library function";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

} // namespace vorn::lsp
