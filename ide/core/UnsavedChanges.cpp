/*
 * Decides whether a close or replace may continue. It asks only about modified documents, lets
 * Save continue only when save() succeeds, and stops for a value outside the three choices.
 */
#include "UnsavedChanges.h"

namespace vorn::ide {

bool mayCloseDocument(bool modified, const std::function<SaveChoice()>& ask, const std::function<bool()>& save) {
    if (!modified)
        return true;
    switch (ask()) {
    case SaveChoice::Save:
        return save();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        return false;
    }
    return false;
}

} // namespace vorn::ide
