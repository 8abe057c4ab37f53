// The table of every built-in, method and `_fun` library function with its
// signature and a one-line description, read from docs/api.json (compiled
// into the program), the same table the guide can be made from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn::lsp {

enum class ApiGroup { Builtin, StringMethod, ArrayMethod, DictMethod, ObjectMethod, Library };

struct ApiEntry {
    ApiGroup group;
    std::string name;
    std::string signature;
    std::string description;
};

class ApiTable {
  public:
    // Parsed on first use from the compiled-in text.
    static const ApiTable& instance();
    explicit ApiTable(std::string_view json);

    const std::vector<ApiEntry>& entries() const { return entries_; }
    std::vector<const ApiEntry*> inGroup(ApiGroup group) const;
    std::vector<const ApiEntry*> methodsNamed(std::string_view name) const;
    const ApiEntry* find(ApiGroup group, std::string_view name) const;

  private:
    std::vector<ApiEntry> entries_;
};

const char* groupTitle(ApiGroup group);

} // namespace vorn::lsp
