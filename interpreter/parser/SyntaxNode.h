// The syntax tree. Every node starts with its kind and its position token; the
// fields of each kind live in a struct derived from SyntaxNode, chosen by kind.
// Nodes point at each other without owning: the ProgramContext's NodePool owns
// every node (the desugaring of ++, -- and op= references a target twice).
//
// Variable and parameter names are interned by the parser (NameTable), so the
// evaluator compares names as integers. A Name node also keeps a slot hint: the
// index at which its variable was last found in a frame. Every thread of the
// program reads and writes it, so it is a relaxed atomic, always validated.
#pragma once

#include "lexer/Token.h"
#include "parser/NameTable.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vorn {

enum class NodeKind : int32_t {
#define NODE(name, number) name = number,
#include "parser/NodeKind.def"
#undef NODE
};

#define NODE(name, number) static_assert(static_cast<int>(NodeKind::name) == number);
#include "parser/NodeKind.def"
#undef NODE

enum class BuiltinId : int32_t {
#define BUILTIN(name, spelling) name,
#include "lexer/BuiltinNames.def"
#undef BUILTIN
};

struct SyntaxNode;
struct CompiledBody;
using NodeList = std::vector<SyntaxNode*>;
using NameList = std::vector<std::string>;

struct SyntaxNode {
    NodeKind kind;
    Token token;

    SyntaxNode(NodeKind k, Token t) : kind(k), token(std::move(t)) {}
    virtual ~SyntaxNode() = default;
    SyntaxNode(const SyntaxNode&) = delete;
    SyntaxNode& operator=(const SyntaxNode&) = delete;
};

// Kinds without fields of their own: Empty, NullLiteral, Break, Continue.

struct BinaryOpNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    SyntaxNode* left = nullptr;
    SyntaxNode* right = nullptr;
    // Evaluator cache: set once this expression was found not to compute on
    // plain numbers, so the numeric fast path stops trying it.
    mutable std::atomic<uint8_t> notNumeric{0};
    TokenKind op() const { return token.kind; }
};

struct NumberLiteralNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    int32_t numberKind = 0; // 0 integer, 1 floating
    int32_t intValue = 0;
    double floatValue = 0.0;
};

struct BoolLiteralNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    uint8_t value = 0;
};

struct StringLiteralNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    std::string text;
};

struct ArrayLiteralNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    NodeList elements;
};

struct DictLiteralNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    NodeList keys;
    NodeList values;
};

struct NameNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    std::string name; // as written, or "file|name" for a static
    NameId nameId = 0; // interned `name`; always set through setName
    uint8_t isGlobal = 0;
    NodeList args;
    uint8_t isCall = 0;
    mutable std::atomic<uint32_t> slotHint{0};

    void setName(std::string newName) {
        name = std::move(newName);
        nameId = internName(name);
    }
};

struct AssignNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    SyntaxNode* target = nullptr;
    SyntaxNode* value = nullptr;
    // Evaluator cache: whether this is `s = s + x` with an `x` that changes no
    // variable (1), not (0), or not yet known (-1).
    mutable std::atomic<int8_t> appendForm{-1};
};

struct IncludedInitsNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    NodeList statements;
};

struct FunctionBodyNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    SyntaxNode* child = nullptr; // a Block
};

struct MainDefNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    std::string name = "main";
    FunctionBodyNode* body = nullptr;
    NameList params;
    NodeList globalInits;
    // The compiled body of main's block, built on the first run and freed
    // with the node.
    mutable std::atomic<const CompiledBody*> compiled{nullptr};
    mutable std::shared_ptr<const CompiledBody> compiledOwner;
};

struct BlockNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    NodeList statements;
};

struct IfStmtNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    SyntaxNode* condition = nullptr;
    NodeList thenStatements;
    NodeList elseStatements;
};

struct WhileStmtNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    SyntaxNode* condition = nullptr;
    NodeList body;
};

struct ForStmtNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    NodeList init;
    SyntaxNode* condition = nullptr;
    NodeList step;
    NodeList body;
};

struct ReturnNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    SyntaxNode* value = nullptr; // Empty for a bare return
};

struct BuiltinCallNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    BuiltinId builtin = BuiltinId::Print; // from the name token's text
    NodeList args;
};

// FunctionDef and ClassDef share one layout; the kind tells them apart.
struct FunctionDefNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    std::string name;
    NameList params;    // a method's first parameter is the implicit "self"
    std::vector<NameId> paramIds; // interned params, parallel to params
    NodeList defaults;  // one per declared parameter, nullptr where none
    NodeList body;
    // Evaluator cache: the interned method name (after the last "."), 0 while
    // unresolved.
    mutable std::atomic<uint32_t> memberNameId{0};
    // The compiled body, built on the first call and freed with the node.
    mutable std::atomic<const CompiledBody*> compiled{nullptr};
    mutable std::shared_ptr<const CompiledBody> compiledOwner;
    // The member-cache site count of the program it belongs to.
    std::atomic<uint32_t>* memberSites = nullptr;

    void addParam(std::string param) {
        paramIds.push_back(internName(param));
        params.push_back(std::move(param));
    }
};

struct CallNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    FunctionDefNode* target = nullptr; // a FunctionDef or ClassDef, or none
    NodeList args;
    uint8_t noParens = 0;
};

struct MemberNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    int32_t isCall = 0;
    NodeList args; // a call with empty parentheses holds one nullptr entry
    // Evaluator caches: the member name's method code (-2 while unresolved)
    // and its interned id (0 while unresolved).
    mutable std::atomic<int32_t> methodCode{-2};
    mutable std::atomic<uint32_t> nameId{0};
    mutable std::atomic<const void*> key{nullptr}; // the name as a shared STRING value
    mutable std::atomic<int8_t> pureArgs{-1};      // whether no argument changes a variable
};

struct GlobalDeclNode : SyntaxNode {
    using SyntaxNode::SyntaxNode;
    std::set<std::string> names;
};

} // namespace vorn
