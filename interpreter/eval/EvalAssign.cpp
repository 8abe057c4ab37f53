// Assignment: to a variable, or to an element reached through keys. The
// target is evaluated first, gathering the keys by which its value was read
// from the variable it names; then the value; storing walks the keys again
// from that variable as it is then. An assignment has no value: its result is
// UNDEFINED.
#include "compile/CodeRunner.h"
#include "eval/Interpreter.h"
#include "values/NumberText.h"
#include "values/Operators.h"
#include "values/Storage.h"

namespace vorn {

// Expressions whose evaluation cannot change any variable: the right side of
// `s = s + x` may then be evaluated while `s` keeps sole ownership of its text.
bool Interpreter::changesNothing(const SyntaxNode* node, int depth) {
    // A missing node, such as an absent operand, counts as changing nothing.
    if (!node) return true;
    // Once the depth budget runs out, the answer is false. Deeply nested expressions therefore
    // always take the ordinary assignment path.
    if (depth <= 0) return false;
    switch (node->kind) {
    case NodeKind::Empty:
    case NodeKind::NullLiteral:
    case NodeKind::NumberLiteral:
    case NodeKind::BoolLiteral:
    case NodeKind::StringLiteral: return true;
    // Reading a plain name changes nothing, but calling a function of that name might.
    case NodeKind::Name: return !static_cast<const NameNode*>(node)->isCall;
    case NodeKind::BinaryOp: {
        auto* binary = static_cast<const BinaryOpNode*>(node);
        // Member access is never treated as free of effects, even when both of its sides would be.
        if (binary->op() == TokenKind::Dot) return false;
        return changesNothing(binary->left, depth - 1) && changesNothing(binary->right, depth - 1);
    }
    case NodeKind::BuiltinCall: {
        auto* call = static_cast<const BuiltinCallNode*>(node);
        // Only these builtins can count as changing nothing, and only when every argument changes
        // nothing too. Any other builtin gives false.
        switch (call->builtin) {
        case BuiltinId::Str:
        case BuiltinId::Int:
        case BuiltinId::Float:
        case BuiltinId::Len:
        case BuiltinId::Type:
        case BuiltinId::Sprintf:
            for (const SyntaxNode* arg : call->args)
                if (!changesNothing(arg, depth - 1)) return false;
            return true;
        default: return false;
        }
    }
    default: return false;
    }
}

namespace {

const char* const kArrayIndexError = "array index error for ";

// Builds the message from the prefix, the root variable's name and a CRLF. For example,
// kArrayIndexError with root `a` gives "array index error for a\r\n".
std::string errorFor(const char* message, NameId root) {
    std::string text(message);
    text += nameText(root);
    text += "\r\n";
    return text;
}

} // namespace

void Interpreter::evaluateAssign(const AssignNode* node, Value& result) {
    // A target that is not a plain name is an element or field store. The direct path is tried
    // first, and the general path runs only when the direct path declines. Either way the result
    // is reset afterwards, because an assignment yields no value.
    if (node->target->kind != NodeKind::Name) {
        if (!assignElementDirectly(node, result)) assignElement(node, result);
        result.reset();
        return;
    }
    auto* target = static_cast<const NameNode*>(node->target);
    // A call cannot be an assignment target. The error is reported and nothing is stored.
    if (target->isCall) {
        runtimeError("function " + target->name + " cannot be assigned\r\n", node->token);
        return;
    }
    Number number;
    // A binary value that tryNumeric can compute goes straight into result. The in-place append
    // stores into the variable itself, so when it succeeds there is nothing left to store here.
    if (node->value->kind == NodeKind::BinaryOp && tryNumeric(node->value, number))
        number.store(result);
    else if (appendInPlace(node, target))
        return;
    else
        evaluateOperand(node->value, result);
    // An existing global slot is overwritten by a move. A global that does not exist yet is
    // created through writeGlobal.
    if (target->isGlobal) {
        if (Value* global = findGlobal(target->nameId, target->name))
            *global = std::move(result);
        else
            writeGlobal(target->name, result);
    } else {
        // The node caches the slot hint. findOrInsert may update the hint, and it is written back
        // so the next run of this node starts its lookup there.
        uint32_t hint = target->slotHint.load(std::memory_order_relaxed);
        topFrame().findOrInsert(target->nameId, hint) = std::move(result);
        target->slotHint.store(hint, std::memory_order_relaxed);
    }
    // result was moved from, so it is reset and no leftover value reaches the caller.
    result.reset();
}

// `s = s + x` (and `s += x`) where `s` holds a string that nothing else shares:
// append to the buffer in place instead of building a new string, so that a
// loop building a string is linear. Taken only when evaluating `x` cannot
// change `s`; any other case goes the ordinary way.
static bool isAppendForm(const AssignNode* node, const NameNode* target) {
    if (node->value->kind != NodeKind::BinaryOp) return false;
    auto* sum = static_cast<const BinaryOpNode*>(node->value);
    // The value must be `+` whose left operand is a name. For example, `s = 1 + s` is rejected
    // here.
    if (sum->op() != TokenKind::Plus || sum->left->kind != NodeKind::Name) return false;
    auto* left = static_cast<const NameNode*>(sum->left);
    // The left name must be the same variable as the target, with the same global-ness, and must
    // not be a call. For example, `s = t + x` fails here.
    if (left->nameId != target->nameId || left->isGlobal != target->isGlobal || left->isCall) return false;
    return Interpreter::changesNothing(sum->right);
}

bool Interpreter::appendInPlace(const AssignNode* node, const NameNode* target) {
    // appendForm is a per-node cache. A negative value means the shape has not been checked yet,
    // and after the first run it holds 1 or 0, so isAppendForm runs once per node.
    int8_t form = node->appendForm.load(std::memory_order_relaxed);
    if (form < 0) {
        form = isAppendForm(node, target) ? 1 : 0;
        node->appendForm.store(form, std::memory_order_relaxed);
    }
    if (!form) return false;
    auto* sum = static_cast<const BinaryOpNode*>(node->value);

    auto variable = [&]() -> Value* {
        if (target->isGlobal) return findGlobal(target->nameId, target->name);
        uint32_t hint = target->slotHint.load(std::memory_order_relaxed);
        return topFrame().find(target->nameId, hint);
    };
    Value* text = variable();
    // The variable must exist and hold a string that nothing else shares. Otherwise false is
    // returned before anything is evaluated, and the caller evaluates the whole sum normally.
    if (!text || !text->ownsStringAlone()) return false;

    Value right;
    evaluate(sum->right, right);
    // The variable is looked up again after the right side is evaluated. The append then goes to
    // the slot as it is after that evaluation, not through a pointer taken before it.
    text = variable();
    std::string digits;
    std::string_view piece;
    switch (right.type()) {
    case ValueType::String: piece = right.str(); break;
    // Numbers are appended as their text. For example, with `s` holding "n", `s = s + 42` leaves
    // "n42".
    case ValueType::Int: appendIntText(digits, right.intValue()); piece = digits; break;
    case ValueType::Float: appendFloatText(digits, right.floatValue()); piece = digits; break;
    default: {
        // Not text (an UNDEFINED after an error, an array, ...): the operator
        // decides, on the operands already evaluated, as the ordinary path would.
        Value sumValue;
        // The operator is applied to the current text and the already evaluated right operand. Its
        // result, even after an operand error, replaces the variable.
        applyBinary(TokenKind::Plus, *text, right, sumValue);
        if (sumValue.signal() == ControlSignal::OperandError) runtimeError("unsupported operand type", sum->token);
        *text = std::move(sumValue);
        return true;
    }
    }
    text->appendString(piece);
    // Attributes left on the variable's value are dropped after the append.
    text->clearAttrs();
    return true;
}

// `name[key] = value` and `object.field = value` on a variable that exists,
// where reading the target would report nothing: the target's only effect is
// then its one key from the variable, so the value is stored without reading
// the target first.
bool Interpreter::assignElementDirectly(const AssignNode* node, Value& result, const Op* keyOp,
                                        const Op* valueOp) {
    if (node->target->kind != NodeKind::BinaryOp) return false;
    auto* access = static_cast<const BinaryOpNode*>(node->target);
    if (access->left->kind != NodeKind::Name) return false;
    auto* name = static_cast<const NameNode*>(access->left);
    // The root must exist and not be UNDEFINED. Otherwise the general path reads the target and
    // reports whatever it finds.
    const Value* root = peekVariable(name);
    if (!root || root->isUndefined()) return false;
    Value key;
    if (access->op() == TokenKind::Dot) {
        auto* member = static_cast<const MemberNode*>(access->right);
        MethodCode code = memberMethodCode(member);
        // Method calls and the `_getptr` and `_restore` members always go the general way.
        if (member->isCall || code == MethodCode::_getptr || code == MethodCode::_restore) return false;
        if (!root->objectStorage()) return false;
        // For any name other than `self`, the field must already exist. A missing field falls to
        // the general path, while a field of `self` is stored without this check.
        if (name->nameId != kSelfNameId) {
            const Value* field = peekField(access);
            if (!field || field->isUndefined()) return false;
        }
        key = memberKey(member);
    } else if (access->op() == TokenKind::LBracket) {
        // A compiled key op is run when one is given; otherwise the key node is evaluated. Here
        // the key is evaluated before the value.
        if (keyOp)
            keyOp->run(*this, *keyOp, key);
        else
            evaluateOperand(access->right, key);
    } else {
        return false;
    }
    Number number;
    if (valueOp)
        CodeRunner::storedValue(*this, node->value, *valueOp, result);
    else if (node->value->kind == NodeKind::BinaryOp && tryNumeric(node->value, number))
        number.store(result);
    else
        evaluateOperand(node->value, result);
    // The store uses a one-key path. For example, `a[2] = 5` passes the keys {2}.
    if (name->isGlobal)
        assignGlobalRoot(name->nameId, {&key, 1}, result, node->token);
    else
        assignLocalRoot(name->nameId, {&key, 1}, result, node->token);
    return true;
}

// The target's value names the variable (its "name" and "global"
// attributes); a target that starts from no variable stores into the value it
// starts from.
void Interpreter::assignElement(const AssignNode* node, Value& result) {
    Value element;
    ElementTarget target;
    // Reading the target fills the keys and the start value. The root's name and global-ness come
    // from the attributes of the value read.
    evaluateTarget(node->target, element, target);
    NameId root = element.nameAttr();
    bool global = element.globalAttr() == GlobalAttr::Yes;
    // The value is evaluated only after the target, so the target's keys are fixed before any
    // effect of the value.
    evaluate(node->value, result);
    // No keys means the target gave no element path. The error is reported after the value has
    // already been evaluated.
    if (target.keys.empty()) {
        runtimeError("error assign \r\n", node->token);
        return;
    }
    // A target that did not start from a variable stores into the value it did start from.
    Value* start = target.fromVariable ? nullptr : &target.start;
    if (global)
        assignGlobalRoot(root, target.keys, result, node->token, start);
    else
        assignLocalRoot(root, target.keys, result, node->token, start);
}

void Interpreter::assignGlobalRoot(NameId root, std::span<const Value> keys, const Value& value, const Token& token,
                                   const Value* start) {
    const Value* found = start ? start : readGlobal(nameText(root));
    // The copy shares the root's storage, so writes through its dict or array land in the global
    // itself.
    Value holder = found ? *found : Value(); // shares the root's storage
    const Value& first = keys[0];
    if (holder.is(ValueType::Dict) || holder.is(ValueType::Class)) {
        DictStorage* storage = holder.is(ValueType::Class) ? holder.objectStorage() : holder.dict();
        if (!storage) {
            runtimeError(errorFor("global dict error for ", root), token);
            return;
        }
        Value& entry = storage->memberFor(first);
        if (keys.size() == 1)
            entry = value;
        else
            assignPath(root, keys, &entry, value, token);
        return;
    }
    // A non-integer key and a missing array can both be reported before the store gives up.
    bool failed = false;
    if (!first.is(ValueType::Int)) {
        runtimeError(errorFor(kArrayIndexError, root), token);
        failed = true;
    }
    ArrayStorage* storage = holder.array();
    if (!storage) {
        runtimeError(errorFor("global array error for ", root), token);
        failed = true;
    }
    if (failed) return;
    int32_t index = first.intValue();
    // An out-of-range index stores nothing and reports nothing. For example, index 3 of a 3-item
    // array is ignored.
    if (index < 0 || static_cast<size_t>(index) >= storage->items.size()) return;
    if (keys.size() == 1)
        storage->items[static_cast<size_t>(index)] = value;
    else
        assignPath(root, keys, &storage->items[static_cast<size_t>(index)], value, token);
}

void Interpreter::assignLocalRoot(NameId root, std::span<const Value> keys, const Value& value, const Token& token,
                                  Value* start) {
    // With no start and no such local, a temporary UNDEFINED stands in, and nothing reaches a
    // variable.
    Value* variable = start ? start : topFrame().find(root);
    Value missing;
    Value& holder = variable ? *variable : missing;
    const Value& first = keys[0];
    if (holder.is(ValueType::Dict) || holder.is(ValueType::Class)) {
        DictStorage* storage = holder.is(ValueType::Class) ? holder.objectStorage() : holder.dict();
        if (keys.size() == 1) {
            // A dict or object without storage silently takes no single-key store.
            if (storage) storage->memberFor(first) = value;
            return;
        }
        // For a deeper path, a missing first key is walked from an UNDEFINED. assignPath then
        // reports an index error.
        Value absent;
        Value* entry = &absent;
        if (storage) {
            if (Value* found = storage->writableMember(first)) entry = found;
        }
        assignPath(root, keys, entry, value, token);
        return;
    }
    // Index stays -1 for a non-integer key, so both inArray and inString come out false.
    int64_t index = -1;
    if (!first.is(ValueType::Int))
        runtimeError(errorFor(kArrayIndexError, root), token);
    else
        index = first.intValue();
    ArrayStorage* array = holder.array();
    bool inArray = array && index >= 0 && static_cast<size_t>(index) < array->items.size();
    bool inString =
        holder.is(ValueType::String) && index >= 0 && static_cast<size_t>(index) < holder.str().size();
    if (keys.size() == 1) {
        if (inArray) {
            array->items[static_cast<size_t>(index)] = value;
        } else if (inString && value.is(ValueType::String) && value.str().size() == 1) {
            char byte = value.str()[0];
            holder.mutableStringData()[index] = byte;
        }
        return;
    }
    if (inArray) {
        assignPath(root, keys, &array->items[static_cast<size_t>(index)], value, token);
        return;
    }
    // A string's byte is handed on as a copy, so the final store cannot reach
    // the variable; anything else is handed on as UNDEFINED.
    Value stand;
    if (inString) stand.setString(holder.str().substr(static_cast<size_t>(index), 1));
    assignPath(root, keys, &stand, value, token);
}

void Interpreter::assignPath(NameId root, std::span<const Value> keys, Value* element,
                             const Value& value, const Token& token) {
    Value* current = element;
    // keys[0] was applied by the caller, and the last key is stored after the loop. For example,
    // with keys {a,b,c}, the loop steps through `b` and then `c` is stored.
    for (size_t i = 1; i + 1 < keys.size(); ++i) {
        const Value& key = keys[i];
        if (current->is(ValueType::Dict) || current->is(ValueType::Class)) {
            DictStorage* storage = current->dict();
            // A missing key on the way is an error. Only the final dict store creates an entry.
            auto found = storage ? storage->findKey(key) : DictStorage::Map::iterator();
            if (!storage || found == storage->entries.end()) {
                runtimeError(errorFor("dict index error for ", root), token);
                return;
            }
            current = &found->second;
        } else if (current->is(ValueType::Array)) {
            ArrayStorage* storage = current->array();
            if (!storage || !key.is(ValueType::Int) || key.intValue() < 0 ||
                static_cast<size_t>(key.intValue()) >= storage->items.size()) {
                runtimeError(errorFor(kArrayIndexError, root), token);
                return;
            }
            current = &storage->items[static_cast<size_t>(key.intValue())];
        } else {
            runtimeError(errorFor("index error for ", root), token);
            return;
        }
    }
    const Value& last = keys.back();
    switch (current->type()) {
    case ValueType::Array: {
        ArrayStorage* storage = current->array();
        // An out-of-range or non-integer final array index stores nothing and reports nothing.
        if (storage && last.is(ValueType::Int) && last.intValue() >= 0 &&
            static_cast<size_t>(last.intValue()) < storage->items.size())
            storage->items[static_cast<size_t>(last.intValue())] = value;
        return;
    }
    case ValueType::String:
        if (last.is(ValueType::Int) && last.intValue() >= 0 &&
            static_cast<size_t>(last.intValue()) < current->str().size()) {
            // A string element takes the first byte of the value, or NUL when the value is empty.
            // For example, "cat" with last key 2 and value "rt" becomes "car".
            char byte = value.str().empty() ? '\0' : value.str()[0];
            current->mutableStringData()[last.intValue()] = byte;
        }
        return;
    case ValueType::Dict:
    case ValueType::Class:
        // An UNDEFINED final key stores nothing, and any other key goes through entryFor.
        if (!last.isUndefined() && current->dict()) current->dict()->entryFor(last) = value;
        return;
    // Any other container type cannot take an element, so an index error is reported.
    default: runtimeError(errorFor("index error for ", root), token); return;
    }
}

} // namespace vorn
