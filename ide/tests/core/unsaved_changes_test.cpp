/*
 * Checks mayCloseDocument for each answer. An unmodified document goes on without a question, Save
 * goes on only if the save succeeds, Discard goes on without saving, and Cancel stops. Counters
 * inside the two callbacks check how often each is called.
 */
#include "core/UnsavedChanges.h"

#include <gtest/gtest.h>

namespace vorn::ide {
namespace {

// One row of the table: the inputs first, then the expected result and the expected call counts.
struct Case {
    bool modified;
    SaveChoice answer;
    bool saveSucceeds;
    bool goesOn;
    int questions;
    int saves;
};

TEST(UnsavedChanges, OnlyAWrittenOrDiscardedDocumentIsLeft) {
    const Case cases[] = {
        {false, SaveChoice::Cancel, false, true, 0, 0},  // nothing to lose: no question
        {true, SaveChoice::Save, true, true, 1, 1},
        {true, SaveChoice::Save, false, false, 1, 1},    // save failed or its dialog cancelled
        {true, SaveChoice::Discard, false, true, 1, 0},
        {true, SaveChoice::Cancel, true, false, 1, 0},
    };
    for (const Case& c : cases) {
        int questions = 0;
        int saves = 0;
        bool goesOn = mayCloseDocument(
            c.modified,
            [&] {
                ++questions;
                return c.answer;
            },
            [&] {
                ++saves;
                return c.saveSucceeds;
            });
        SCOPED_TRACE(static_cast<int>(c.answer));
        EXPECT_EQ(goesOn, c.goesOn);
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(saves, c.saves);
    }
}

} // namespace
} // namespace vorn::ide
