// The question asked before the document is closed or replaced (Close, New,
// Open, Sample, a recent file, quitting): save the changes, discard them, or
// cancel and return to the editor with nothing lost.
#pragma once

#include <functional>

namespace vorn::ide {

enum class SaveChoice { Save, Discard, Cancel };

// Whether the pending action may go on. An unmodified document goes on without
// asking. Save goes on only once the document was written: a failed save or a
// cancelled save dialog keeps it open, as Cancel does.
bool mayCloseDocument(bool modified, const std::function<SaveChoice()>& ask, const std::function<bool()>& save);

} // namespace vorn::ide
