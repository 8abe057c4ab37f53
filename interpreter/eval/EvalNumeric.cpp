// The numeric fast path. Arithmetic, comparisons and logic over literals,
// variables and array elements that hold INTs and FLOATs are computed here on
// plain numbers, without making a Value for every operand. The path only
// reads: it never changes a variable and never reports an error. Whenever it
// meets anything else (a string, a call, an undefined name, a division by
// zero) it gives up, and the ordinary evaluation runs instead, with exactly the
// same result and messages it would have had anyway.
#include "eval/Interpreter.h"
#include "platform/Stack.h"
#include "values/Storage.h"

#include <cstdint>

namespace vorn {

const Value* Interpreter::peekVariable(const NameNode* name) {
    if (name->isCall) return nullptr;
    if (name->isGlobal) return findGlobal(name->nameId, name->name);
    if (!top_) return nullptr;
    uint32_t hint = name->slotHint.load(std::memory_order_relaxed);
    const Value* value = top_->find(name->nameId, hint);
    if (value) name->slotHint.store(hint, std::memory_order_relaxed);
    return value;
}

// `name.field` on an object, when reading it would neither call a method
// table nor report an error (the field exists, or is read through self, and is
// not private from here).
const Value* Interpreter::peekField(const BinaryOpNode* access) {
    auto* name = static_cast<const NameNode*>(access->left);
    auto* member = static_cast<const MemberNode*>(access->right);
    MethodCode code = memberMethodCode(member);
    if (code == MethodCode::_getptr || code == MethodCode::_restore) return nullptr;
    const Value* object = peekVariable(name);
    DictStorage* members = object ? object->objectStorage() : nullptr;
    if (!members) return nullptr;
    bool throughSelf = name->nameId == kSelfNameId;
    if (!throughSelf && isPrivateMember(member->token.text)) return nullptr;
    return members->findMember(memberKey(member));
}

// An operand: variables and literals are read here directly, anything else
// through tryNumeric.
inline bool Interpreter::operandNumber(const SyntaxNode* node, Number& out) {
    if (node->kind == NodeKind::Name) {
        auto* name = static_cast<const NameNode*>(node);
        if (const Value* local = localAtHint(name)) return numberFromValue(local, out);
        return numberFromValue(peekVariable(name), out);
    }
    if (node->kind == NodeKind::NumberLiteral) {
        auto* number = static_cast<const NumberLiteralNode*>(node);
        out = number->numberKind == 0 ? Number::integer(number->intValue) : Number::floating(number->floatValue);
        return true;
    }
    return tryNumeric(node, out);
}

bool Interpreter::tryNumeric(const SyntaxNode* node, Number& out) {
    if (!fastPaths()) return false;
    switch (node->kind) {
    case NodeKind::NumberLiteral: {
        auto* number = static_cast<const NumberLiteralNode*>(node);
        out = number->numberKind == 0 ? Number::integer(number->intValue) : Number::floating(number->floatValue);
        return true;
    }
    case NodeKind::BoolLiteral: out = Number::integer(static_cast<const BoolLiteralNode*>(node)->value ? 1 : 0); return true;
    case NodeKind::Name: return numberFromValue(peekVariable(static_cast<const NameNode*>(node)), out);
    case NodeKind::BinaryOp: break;
    default: return false;
    }
    auto* binary = static_cast<const BinaryOpNode*>(node);
    if (binary->notNumeric.load(std::memory_order_relaxed) || stackBelow(stackLimit_)) return false;
    auto giveUp = [&] {
        binary->notNumeric.store(1, std::memory_order_relaxed);
        return false;
    };
    TokenKind op = binary->op();
    if (op == TokenKind::Dot) {
        auto* member = static_cast<const MemberNode*>(binary->right);
        if (binary->left->kind != NodeKind::Name || member->isCall) return giveUp();
        return numberFromValue(peekField(binary), out);
    }
    if (op == TokenKind::Not) {
        Number operand;
        if (!operandNumber(binary->right, operand)) return giveUp();
        out = Number::integer(operand.isTrue() ? 0 : 1);
        return true;
    }
    if (op == TokenKind::LBracket) {
        if (binary->left->kind != NodeKind::Name) return giveUp();
        const Value* container = peekVariable(static_cast<const NameNode*>(binary->left));
        if (!container) return false;
        if (!container->is(ValueType::Array)) return giveUp();
        Number index;
        if (!operandNumber(binary->right, index) || index.isFloat) return false;
        ArrayStorage* storage = container->array();
        if (!storage || index.i < 0 || static_cast<size_t>(index.i) >= storage->items.size()) return false;
        return numberFromValue(&storage->items[static_cast<size_t>(index.i)], out);
    }
    Number left;
    Number right;
    if (!operandNumber(binary->left, left) || !operandNumber(binary->right, right)) return giveUp();
    if (!left.isFloat && !right.isFloat) return intOperation(op, left.i, right.i, out);
    return floatOperation(op, left.asDouble(), right.asDouble(), out);
}

} // namespace vorn
