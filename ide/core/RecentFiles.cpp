/*
 * Keeps the slot array that backs the recent-files menu and writes it to the "Recentfiles"
 * section. add shifts the list, removes duplicates and then writes the remaining entries under
 * consecutive key numbers. load reads them back, and menuEntries numbers the filled slots.
 */
#include "RecentFiles.h"

namespace vorn::ide {

namespace {
std::string keyName(int number) {
    return "file" + std::to_string(number);
}
} // namespace

void RecentFiles::load(const SettingsStore& store) {
    store.ensureFolder();
    for (int number = 1; number <= kSlots; ++number)
        slots_[number - 1] = number <= kStored ? store.value("Recentfiles", keyName(number), "") : "";
}

bool RecentFiles::add(const std::string& path, const SettingsStore& store) {
    // A line break cannot stand in a settings line: it would end the value
    // and start a line of its own.
    if (store.filePath().empty() || slots_[0] == path || path.find_first_of("\r\n") != std::string::npos)
        return false;
    // The shift moves each entry one slot down, and the old last slot is dropped.
    for (int i = kSlots - 1; i > 0; --i)
        slots_[i] = slots_[i - 1];
    slots_[0] = path;
    for (int i = 1; i < kSlots; ++i) {
        // A duplicate of path further down is emptied; it is not removed. For example, [a, b, c]
        // plus b becomes [b, a, "", c].
        if (slots_[i] == path)
            slots_[i].clear();
    }
    int written = 0;
    for (const std::string& entry : slots_) {
        if (!entry.empty())
            store.setValue("Recentfiles", keyName(++written), entry);
    }
    return true;
}

const std::string& RecentFiles::slot(int number) const {
    // The static string gives out-of-range numbers a reference that stays valid.
    static const std::string empty;
    return number >= 1 && number <= kSlots ? slots_[number - 1] : empty;
}

void RecentFiles::clearSlot(int number) {
    if (number >= 1 && number <= kSlots)
        slots_[number - 1].clear();
}

std::vector<std::pair<int, std::string>> RecentFiles::menuEntries() const {
    std::vector<std::pair<int, std::string>> entries;
    for (int number = 1; number <= kSlots; ++number) {
        if (!slots_[number - 1].empty())
            entries.emplace_back(number, std::to_string(number) + " " + slots_[number - 1]);
    }
    return entries;
}

} // namespace vorn::ide
