// The syntax check that parses again only the top-level item an edit lies in
// must report exactly what a parse of the whole text reports: random edits of
// programs (and their undoing) are checked both ways and compared.
#include "SyntaxCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace vorn::lsp {
namespace {

const char* const kLibrary = R"(shared = 1;
func fromLibrary(a) { return a + shared; }
)";

// Programs with what the parser keeps between items: globals read in later
// functions, statics, redefinitions, classes and their methods, includes,
// and errors of their own.
const char* const kPrograms[] = {
    R"(#include "syntax-check-lib.vn"
total = 0;
names = ["a", "b"];
static hidden = 2;
func work(a, b = 2) {
    s = "text\n";
    for (i = 0; i < a; i++) { b += i * 2; s = s + _str(b); }
    if (b > 10 && a != 3) { return s.size(); } else { return names.size(); }
}
static func helper(x) { global total; total += x; return hidden + fromLibrary(x); }
class Counter(start) {
    value = start;
    func add(n) { value += n; return value; }
}
func work(a) { return a; }
func later() { return total + work(1) + helper(2); }
main() {
    c = Counter(1);
    total = work(3) + c.add(2) + later();
    print(total);
}
)",
    R"(x = 1;
func f(x = 1, y) { global x; x = 3; }
func g() { y = x; global x; x = 2; }
static x = 2;
func x() {}
class A() { func m() { self.m(); } }
class A() {}
main() { a = A(); a.m(); q = ; }
)",
    R"(count = 0;
func add(n) { count += n; return count; }
func twice(n) { return add(n) + add(n); }
/* a comment that could swallow code */
func broken( { return 1; }
stray ; func after() { return "x"; }
)",
};

// Pieces an edit inserts: ones that keep the structure, and ones that break it.
const char* const kPieces[] = {"{",       "}",         "(",   ")",      ";",      "\"",       "/*",
                               "*/",      "//",        "\n",  " ",      "x",      "total",    "func g() {}",
                               "static ", "global x;", "= 1", "main",   "class ", "#",        "1.5",
                               "+",       "q = 2;",    "@",   "print(", "work",   "\xc3\xbc", "return ",
                               "Counter", ",",         "."};

std::string describe(const std::vector<Diagnostic>& diagnostics) {
    std::string text;
    for (const Diagnostic& diagnostic : diagnostics)
        text += std::to_string(diagnostic.start) + "-" + std::to_string(diagnostic.end) + " " +
                diagnostic.message + "\n";
    return text;
}

class Checker {
  public:
    Checker(std::string path, std::string text)
        : path_(std::move(path)), text_(std::move(text)), check_(path_) {
        TextPositions positions(text_);
        check_.checkAll(text_, positions);
    }

    // Replaces `length` bytes at `at` and compares both checks; answers the
    // replaced bytes.
    std::string edit(size_t at, size_t length, const std::string& inserted) {
        std::string removed = text_.substr(at, length);
        std::string before = text_;
        text_.replace(at, length, inserted);
        TextPositions positions(text_);
        check_.checkEdit(text_, positions, at, at + length, inserted.size());
        SyntaxCheck whole(path_);
        whole.checkAll(text_, positions);
        EXPECT_EQ(describe(check_.diagnostics()), describe(whole.diagnostics()))
            << "replacing " << length << " bytes at " << at << " by \"" << inserted << "\" in\n"
            << before;
        partial_ += check_.lastCheckWasPartial();
        ++edits_;
        return removed;
    }
    const std::string& text() const { return text_; }
    size_t partial() const { return partial_; }
    size_t edits() const { return edits_; }

  private:
    std::string path_;
    std::string text_;
    SyntaxCheck check_;
    size_t partial_ = 0;
    size_t edits_ = 0;
};

// A folder of this process's own: the tests run in parallel processes, and
// one rewriting the included file must not be read half-written by another.
std::string folder() {
    std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) / ("vorn-syntax-check-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path.string() + "/";
}

TEST(SyntaxCheck, EditsReportWhatAWholeParseReports) {
    std::ofstream(folder() + "syntax-check-lib.vn") << kLibrary;
    std::mt19937 random(27);
    for (const char* program : kPrograms) {
        Checker checker(folder() + "syntax-check-main.vn", program);
        for (int round = 0; round < 300; ++round) {
            // A few edits, then their undoing in reverse order.
            struct Done {
                size_t at;
                size_t length;
                std::string removed;
            };
            std::vector<Done> done;
            int count = 1 + int(random() % 3);
            for (int i = 0; i < count; ++i) {
                size_t size = checker.text().size();
                size_t at = random() % (size + 1);
                size_t length = std::min<size_t>(random() % 4, size - at);
                std::string piece =
                    random() % 4 == 0 ? std::string() : kPieces[random() % std::size(kPieces)];
                done.push_back({at, piece.size(), checker.edit(at, length, piece)});
            }
            for (auto undo = done.rbegin(); undo != done.rend(); ++undo)
                checker.edit(undo->at, undo->length, undo->removed);
            ASSERT_EQ(checker.text(), program);
        }
        // Many edits land inside one item (fewer in programs of small items).
        EXPECT_GT(checker.partial(), checker.edits() / 5) << program;
    }
}

TEST(SyntaxCheck, OnlyAnEditInsideOneItemIsCheckedPartly) {
    std::string program = kPrograms[0];
    struct Case {
        const char* what;
        const char* find; // the edit replaces the first occurrence
        const char* with;
        bool partly;
    };
    const Case cases[] = {
        {"inside a function", "b += i * 2", "b += i * 3", true},
        {"a global's value", "total = 0", "total = 7", true},
        {"inside main", "print(total)", "print(total + 1)", true},
        {"a function's name", "func later", "func sooner", false},
        {"the include directive", "syntax-check-lib", "syntax-check-lib2", false},
        {"across two items", "\n}\nstatic func", "\nstatic func", false},
    };
    std::ofstream(folder() + "syntax-check-lib.vn") << kLibrary;
    for (const Case& c : cases) {
        Checker checker(folder() + "syntax-check-main.vn", program);
        size_t at = program.find(c.find);
        ASSERT_NE(at, std::string::npos) << c.what;
        // The first bytes of what is replaced usually stay: the edit is the rest.
        size_t same = 0;
        while (c.find[same] != '\0' && c.find[same] == c.with[same])
            ++same;
        checker.edit(at + same, std::string(c.find).size() - same, c.with + same);
        EXPECT_EQ(checker.partial() == 1, c.partly) << c.what;
    }
}

} // namespace
} // namespace vorn::lsp
