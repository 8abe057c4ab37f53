// The recently opened files: seven slots in memory (slot 1 the most recent),
// of which the settings file keeps six, under "file1" to "file6" in
// "Recentfiles". Adding a path writes the list; the window then reloads it,
// so that at most six entries survive.
#pragma once

#include "SettingsStore.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace vorn::ide {

class RecentFiles {
  public:
    static constexpr int kSlots = 7;
    static constexpr int kStored = 6;

    // Slots 1 to 6 from the settings file, slot 7 empty.
    void load(const SettingsStore& store);
    // Puts path at the top and writes the list; false when nothing changed
    // (no settings file, the path is already at the top, or it holds a line
    // break, which the settings file cannot keep).
    bool add(const std::string& path, const SettingsStore& store);

    // Slot numbers run from 1 to kSlots; others give an empty path.
    const std::string& slot(int number) const;
    void clearSlot(int number);

    // The menu entries: slot number and the text "%d %s".
    std::vector<std::pair<int, std::string>> menuEntries() const;

  private:
    std::array<std::string, kSlots> slots_;
};

} // namespace vorn::ide
