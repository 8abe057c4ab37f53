// What the language server knows about one open document: the result of
// running the interpreter's lexer and parser over it (with the files it
// includes, read from disk as the interpreter would), boiled down to
// definitions and references. The syntax tree itself is not kept; the
// diagnostics come from SyntaxCheck.
#pragma once

#include "SourceFile.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorn::lsp {

enum class SymbolKind { Function, Class, Method, Global, Static, Main, Parameter, Local };

// A function, class, method or variable defined somewhere in the program.
// The key is the name the program knows it by: the function table's key
// ("f", "Class.m", "file|f") or the variable's name ("x", "file|x"). A
// parameter or local variable is known within its function, method, class
// body or main: "%file%scope%name", the scope being its definition's key
// or "main"; it is defined by its parameter or else by its first use.
struct Definition {
    SymbolKind kind;
    std::string key;
    std::string name;   // as written
    std::string detail; // "func f(a, b)", "class P(x, y)", "x = ..."
    const SourceFile* file;
    size_t nameStart;   // the name token
    size_t nameEnd;
    size_t extentStart; // the whole definition (for outlines and scopes)
    size_t extentEnd;
    std::vector<std::string> params; // without a method's "self"
};

// A use of a name, or the name token of a definition. Method uses are known
// only by the method's name: their key is "." + name.
struct Reference {
    uint32_t key; // its index in the analysis's keys (Analysis::keyOf)
    const SourceFile* file;
    size_t start;
    size_t end;
};

class Analysis {
  public:
    // Lexes and parses `text` as the program at `path`. A text without
    // `main` is taken for a file that others include and parsed as such.
    Analysis(const std::string& path, std::string text);

    const SourceFile& document() const { return *files_.front(); }
    const std::vector<Definition>& definitions() const { return definitions_; }
    const std::vector<Reference>& references() const { return references_; }
    const std::string& keyOf(const Reference& reference) const { return keys_[reference.key]; }
    // The document and every included file that holds syntax nodes.
    std::vector<const SourceFile*> files() const;

    // The key of the name at `offset` in the document, or empty.
    std::string keyAt(size_t offset) const;
    // The parameters and local variables of every function, method, class and main.
    const std::vector<Definition>& locals() const { return locals_; }
    // The definitions a key stands for (every method of that name for ".m").
    std::vector<const Definition*> definitionsOf(const std::string& key) const;

  private:
    friend class AnalysisBuilder;
    std::vector<std::unique_ptr<SourceFile>> files_; // the document first, then its includes
    std::vector<Definition> definitions_;
    std::vector<Reference> references_;
    std::deque<std::string> keys_; // each once: many references share one
    std::vector<Definition> locals_;
};

} // namespace vorn::lsp
