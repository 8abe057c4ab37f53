#include "compile/Compiler.h"

#include "builtins/Lib.h"
#include "compile/CodeRunner.h"
#include "compile/MemberCache.h"
#include "eval/Interpreter.h"
#include "library/LibraryDispatch.h"
#include "values/FastPaths.h"
#include "values/Operators.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace vorn {
namespace {

// Deeper expressions are left to the tree walker, so that compiling (which
// recurses) never needs more native stack than running the tree does.
constexpr int kMaxCompileDepth = 200;

// Calls `visit` on every node directly below `node` (none for definitions,
// whose bodies are compiled on their own).
template <class Visit>
void forEachChild(const SyntaxNode* node, Visit&& visit) {
    auto all = [&](const NodeList& list) {
        for (const SyntaxNode* child : list) visit(child);
    };
    switch (node->kind) {
    case NodeKind::BinaryOp:
        visit(static_cast<const BinaryOpNode*>(node)->left);
        visit(static_cast<const BinaryOpNode*>(node)->right);
        return;
    case NodeKind::ArrayLiteral: all(static_cast<const ArrayLiteralNode*>(node)->elements); return;
    case NodeKind::DictLiteral:
        all(static_cast<const DictLiteralNode*>(node)->keys);
        all(static_cast<const DictLiteralNode*>(node)->values);
        return;
    case NodeKind::Name: all(static_cast<const NameNode*>(node)->args); return;
    case NodeKind::Assign:
        visit(static_cast<const AssignNode*>(node)->target);
        visit(static_cast<const AssignNode*>(node)->value);
        return;
    case NodeKind::IncludedInits: all(static_cast<const IncludedInitsNode*>(node)->statements); return;
    case NodeKind::FunctionBody: visit(static_cast<const FunctionBodyNode*>(node)->child); return;
    case NodeKind::Block: all(static_cast<const BlockNode*>(node)->statements); return;
    case NodeKind::IfStmt: {
        auto* statement = static_cast<const IfStmtNode*>(node);
        visit(statement->condition);
        all(statement->thenStatements);
        all(statement->elseStatements);
        return;
    }
    case NodeKind::WhileStmt:
        visit(static_cast<const WhileStmtNode*>(node)->condition);
        all(static_cast<const WhileStmtNode*>(node)->body);
        return;
    case NodeKind::ForStmt: {
        auto* statement = static_cast<const ForStmtNode*>(node);
        all(statement->init);
        visit(statement->condition);
        all(statement->step);
        all(statement->body);
        return;
    }
    case NodeKind::Return: visit(static_cast<const ReturnNode*>(node)->value); return;
    case NodeKind::BuiltinCall: all(static_cast<const BuiltinCallNode*>(node)->args); return;
    case NodeKind::Call: all(static_cast<const CallNode*>(node)->args); return;
    case NodeKind::Member: all(static_cast<const MemberNode*>(node)->args); return;
    default: return;
    }
}

// The frame layout: `slots` gets every local name used in `statements` that
// it does not hold yet, in order of first use. Walks without recursion, so
// that any depth of nesting is fine.
void collectLocals(const NodeList& statements, std::vector<NameId>& slots) {
    std::vector<const SyntaxNode*> pending(statements.rbegin(), statements.rend());
    std::vector<const SyntaxNode*> children;
    while (!pending.empty()) {
        const SyntaxNode* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        if (node->kind == NodeKind::Name) {
            auto* name = static_cast<const NameNode*>(node);
            if (!name->isGlobal && std::find(slots.begin(), slots.end(), name->nameId) == slots.end())
                slots.push_back(name->nameId);
        }
        children.clear();
        forEachChild(node, [&](const SyntaxNode* child) { children.push_back(child); });
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// A variable read by name (not a call of what it holds).
bool isVariableRead(const SyntaxNode* node) {
    return node && node->kind == NodeKind::Name && !static_cast<const NameNode*>(node)->isCall;
}

bool isLocalName(const SyntaxNode* node) {
    if (!node || node->kind != NodeKind::Name) return false;
    auto* name = static_cast<const NameNode*>(node);
    return !name->isGlobal && !name->isCall;
}

// `name[key]` or `name.field`: a target Interpreter::assignElementDirectly may
// store into without reading it.
bool isElementTarget(const SyntaxNode* node) {
    if (node->kind != NodeKind::BinaryOp) return false;
    auto* access = static_cast<const BinaryOpNode*>(node);
    return (access->op() == TokenKind::LBracket || access->op() == TokenKind::Dot) &&
           access->left->kind == NodeKind::Name;
}

// How an operator's plain-number form reads `operand`, which has one: by
// where it lives (Operand).
Operand numberOperand(const Op* operand) {
    if (operand->code == OpCode::Local) return Operand::Local;
    if (operand->form == NumberForm::Constant)
        return operand->constant.is(ValueType::Int) ? Operand::Integer : Operand::Constant;
    if (operand->form == NumberForm::LocalElement) return Operand::LocalElement;
    auto isLeaf = [](Operand kind) {
        return kind == Operand::Local || kind == Operand::Constant || kind == Operand::Integer;
    };
    if (operand->form != NumberForm::Operator || !operand->number || !isLeaf(operand->leftKind) ||
        !isLeaf(operand->rightKind))
        return Operand::Other;
    switch (operand->op) {
    case TokenKind::Plus: return Operand::Sum;
    case TokenKind::Minus: return Operand::Difference;
    case TokenKind::Star: return Operand::Product;
    case TokenKind::Slash: return Operand::Quotient;
    case TokenKind::Percent: return Operand::Remainder;
    default: return Operand::Other;
    }
}

// `value`, compiled from `node`, is `name op literal` for an operator on
// values, its operands read as plain numbers.
bool isUpdateOf(const SyntaxNode* node, const Op* value, NameId name) {
    return node->kind == NodeKind::BinaryOp && isValueOperator(static_cast<const BinaryOpNode*>(node)->op()) &&
           value->left->code == OpCode::Local && value->left->name == name &&
           value->right->form == NumberForm::Constant;
}

bool isComparison(TokenKind op) {
    switch (op) {
    case TokenKind::Less:
    case TokenKind::LessEqual:
    case TokenKind::Greater:
    case TokenKind::GreaterEqual:
    case TokenKind::Equal:
    case TokenKind::NotEqual: return true;
    default: return false;
    }
}

bool isPlus(const SyntaxNode* node) {
    return node->kind == NodeKind::BinaryOp && static_cast<const BinaryOpNode*>(node)->op() == TokenKind::Plus;
}

// `s = s + x1 + ... + xn` (just `s = s + x` when `chains` is false) where no
// operand after `s` changes a variable: CodeRunner::appendLocal extends the
// string in place.
bool isAppendForm(const AssignNode* node, const NameNode* target, bool chains) {
    const SyntaxNode* first = node->value;
    size_t links = 0;
    for (; isPlus(first); ++links) {
        auto* sum = static_cast<const BinaryOpNode*>(first);
        if (!Interpreter::changesNothing(sum->right)) return false;
        first = sum->left;
    }
    if (links == 0 || (links > 1 && !chains) || first->kind != NodeKind::Name) return false;
    auto* name = static_cast<const NameNode*>(first);
    return name->nameId == target->nameId && name->isGlobal == target->isGlobal && !name->isCall;
}

// The most nodes a function's returned expression may have to be inlined.
constexpr size_t kInlineCost = 24;

// The returned expression of `callee` when a call may be compiled with it in
// the caller: the body is `return <expression>` alone, made of at most
// kInlineCost number literals, parameters and operators on them (so no calls
// and no effects); `uses` gets how often each parameter is read. Null for
// any other body.
const SyntaxNode* inlinableExpression(const FunctionDefNode* callee, std::vector<size_t>& uses) {
    if (callee->kind != NodeKind::FunctionDef || callee->body.size() != 1 || !callee->body[0] ||
        callee->body[0]->kind != NodeKind::Return)
        return nullptr;
    const std::vector<NameId>& params = callee->paramIds;
    uses.assign(params.size(), 0);
    const SyntaxNode* value = static_cast<const ReturnNode*>(callee->body[0])->value;
    std::vector<const SyntaxNode*> pending{value};
    for (size_t cost = 1; !pending.empty(); ++cost) {
        const SyntaxNode* node = pending.back();
        pending.pop_back();
        if (!node || cost > kInlineCost) return nullptr;
        switch (node->kind) {
        case NodeKind::NumberLiteral:
        case NodeKind::BoolLiteral: break;
        case NodeKind::Name: {
            auto found = std::find(params.begin(), params.end(), static_cast<const NameNode*>(node)->nameId);
            if (!isLocalName(node) || found == params.end() || std::find(found + 1, params.end(), *found) != params.end())
                return nullptr;
            ++uses[static_cast<size_t>(found - params.begin())];
            break;
        }
        case NodeKind::BinaryOp: {
            auto* binary = static_cast<const BinaryOpNode*>(node);
            if (binary->op() == TokenKind::Not) {
                pending.push_back(binary->right);
                break;
            }
            if (!isValueOperator(binary->op())) return nullptr;
            pending.push_back(binary->left);
            pending.push_back(binary->right);
            break;
        }
        default: return nullptr;
        }
    }
    return value;
}

// Whether evaluating `node` surely changes no variable; a small depth keeps
// compiling a long expression cheap.
bool isPure(const SyntaxNode* node) {
    return Interpreter::changesNothing(node, 4);
}

bool arePure(const NodeList& nodes) {
    return std::all_of(nodes.begin(), nodes.end(), isPure);
}

// Compiles every construct to its general handler, and, unless fast paths are
// off (FastPaths.h), to the specialised forms below where they apply.
class Compiler {
public:
    // `memberSites` counts the member-cache sites of the body's program;
    // `self` is the function whose body it is (none for main).
    Compiler(CompiledBody& body, std::atomic<uint32_t>& memberSites, const FunctionDefNode* self)
        : body_(body), memberSites_(memberSites), self_(self) {}

    std::vector<const Op*> statements(const NodeList& nodes) {
        std::vector<const Op*> ops;
        ops.reserve(nodes.size());
        for (const SyntaxNode* node : nodes) ops.push_back(statement(node));
        return ops;
    }

    // A loop's body: the loop drops the values of its statements, which may
    // leave them unmade (Op::resultUnused).
    std::vector<const Op*> loopBody(const NodeList& nodes) {
        std::vector<const Op*> ops;
        ops.reserve(nodes.size());
        for (const SyntaxNode* node : nodes) {
            Op* op = statement(node);
            op->resultUnused = fast_;
            ops.push_back(op);
        }
        return ops;
    }

    Op* statement(const SyntaxNode* node) {
        if (!node) return value(node, 0);
        switch (node->kind) {
        case NodeKind::Block: {
            Op& op = make(OpCode::Block, CodeRunner::block, node);
            op.list = statements(static_cast<const BlockNode*>(node)->statements);
            return &op;
        }
        case NodeKind::IfStmt: {
            auto* statement = static_cast<const IfStmtNode*>(node);
            Op& op = make(OpCode::If, CodeRunner::ifStatement, node);
            op.left = operand(statement->condition, 0);
            op.list = statements(statement->thenStatements);
            op.other = statements(statement->elseStatements);
            return &op;
        }
        case NodeKind::WhileStmt: {
            auto* statement = static_cast<const WhileStmtNode*>(node);
            Op& op = make(OpCode::While, CodeRunner::whileStatement, node);
            op.left = operand(statement->condition, 0);
            op.list = loopBody(statement->body);
            if (OpHandler compare = fast_ ? CodeRunner::whileCompareHandler(*op.left) : nullptr)
                become(op, OpCode::WhileCompare, compare);
            return &op;
        }
        case NodeKind::ForStmt: {
            auto* statement = static_cast<const ForStmtNode*>(node);
            Op& op = make(OpCode::For, CodeRunner::forStatement, node);
            op.left = operand(statement->condition, 0);
            // The init's statements, run by the loop itself (never as a block).
            Op& init = make(OpCode::Block, CodeRunner::block, node);
            init.list = statements(statement->init);
            op.right = &init;
            op.other = statements(statement->step);
            op.list = loopBody(statement->body);
            if (OpHandler counting = fast_ ? CodeRunner::countingForHandler(op) : nullptr)
                become(op, OpCode::CountingFor, counting);
            return &op;
        }
        case NodeKind::Return: {
            Op& op = make(OpCode::Return, CodeRunner::returnStatement, node);
            op.left = value(static_cast<const ReturnNode*>(node)->value, 0);
            return &op;
        }
        case NodeKind::Break: return &make(OpCode::Break, CodeRunner::breakStatement, node);
        case NodeKind::Continue: return &make(OpCode::Continue, CodeRunner::continueStatement, node);
        default: return value(node, 0);
        }
    }

    // An expression whose value keeps its attributes.
    Op* value(const SyntaxNode* node, int depth) { return expression(node, false, depth); }
    // An expression used for its value alone (Interpreter::evaluateOperand).
    Op* operand(const SyntaxNode* node, int depth) { return expression(node, true, depth); }

private:
    Op& make(OpCode code, OpHandler run, const SyntaxNode* node) {
        Op& op = body_.ops.emplace_back();
        become(op, code, run);
        op.node = node;
        return op;
    }

    // `op` does what `code` names, through `run` (the code's handler, or the
    // one made for this operation's operator or operands).
    static void become(Op& op, OpCode code, OpHandler run) {
        op.code = code;
        op.run = run;
    }

    // `op` also has the plain-number form `form`, computed by `number`.
    static void giveForm(Op& op, NumberForm form, NumberHandler number) {
        op.form = form;
        op.number = number;
    }

    // The member cache site of `receiver.member`: one for each member of each
    // local variable (so reads and stores of `self.x` in one body share it),
    // a site of its own for any other receiver.
    uint32_t memberSite(const SyntaxNode* receiver, const Value& key) {
        if (!isLocalName(receiver)) return MemberCache::newSite(memberSites_);
        auto [entry, added] = localSites_.try_emplace({static_cast<const NameNode*>(receiver)->nameId, &key}, 0);
        if (added) entry->second = MemberCache::newSite(memberSites_);
        return entry->second;
    }

    uint32_t slotOf(NameId name) const {
        auto found = std::find(body_.slotNames.begin(), body_.slotNames.end(), name);
        return static_cast<uint32_t>(found - body_.slotNames.begin());
    }

    Op* tree(const SyntaxNode* node, bool asOperand) {
        return asOperand ? &make(OpCode::TreeOperand, CodeRunner::treeOperand, node)
                         : &make(OpCode::Tree, CodeRunner::tree, node);
    }

    Op* expression(const SyntaxNode* node, bool asOperand, int depth) {
        if (!node) return &make(OpCode::Nothing, CodeRunner::nothing, node);
        if (depth > kMaxCompileDepth) return tree(node, asOperand);
        switch (node->kind) {
        case NodeKind::Empty:
        case NodeKind::GlobalDecl: return &make(OpCode::Nothing, CodeRunner::nothing, node);
        case NodeKind::NullLiteral: {
            Op& op = make(OpCode::Constant, CodeRunner::constant, node);
            op.constant.setNull();
            return &op;
        }
        case NodeKind::NumberLiteral: {
            auto* number = static_cast<const NumberLiteralNode*>(node);
            Op& op = make(OpCode::Constant, CodeRunner::constant, node);
            if (fast_) giveForm(op, NumberForm::Constant, CodeRunner::numberConstant);
            if (number->numberKind == 0)
                op.constant.setInt(number->intValue);
            else
                op.constant.setFloat(number->floatValue);
            return &op;
        }
        case NodeKind::BoolLiteral: {
            Op& op = make(OpCode::Constant, CodeRunner::constant, node);
            if (fast_) giveForm(op, NumberForm::Constant, CodeRunner::numberConstant);
            op.constant.setInt(static_cast<const BoolLiteralNode*>(node)->value ? 1 : 0);
            return &op;
        }
        case NodeKind::StringLiteral: {
            Op& op = make(OpCode::Constant, CodeRunner::constant, node);
            op.constant.setString(static_cast<const StringLiteralNode*>(node)->text);
            return &op;
        }
        case NodeKind::Name: {
            auto* name = static_cast<const NameNode*>(node);
            if (inlinedArguments_) return argumentFor(name);
            if (name->isCall) return callValue(name, depth);
            if (name->isGlobal) {
                Op& op = make(OpCode::Global, CodeRunner::global, node);
                op.name = name->nameId;
                if (fast_) giveForm(op, NumberForm::Global, CodeRunner::numberGlobal);
                return &op;
            }
            Op& op = make(OpCode::Local, CodeRunner::local, node);
            if (fast_) giveForm(op, NumberForm::Local, CodeRunner::numberLocal);
            op.name = static_cast<const NameNode*>(node)->nameId;
            op.slot = slotOf(op.name);
            return &op;
        }
        case NodeKind::BinaryOp: return binary(static_cast<const BinaryOpNode*>(node), asOperand, depth);
        case NodeKind::Assign: return assign(static_cast<const AssignNode*>(node), asOperand, depth);
        case NodeKind::Call: {
            auto* call = static_cast<const CallNode*>(node);
            if (!call->target) return &make(OpCode::Nothing, CodeRunner::nothing, node);
            if (call->noParens) {
                Op& op = make(OpCode::FunctionValue, CodeRunner::constant, node);
                op.callee = call->target;
                op.constant.setHandle(const_cast<FunctionDefNode*>(call->target), HandleKind::Function);
                op.constant.setFuncType(call->target->kind == NodeKind::ClassDef ? FuncType::Class : FuncType::Func);
                return &op;
            }
            // No more arguments than parameters, few enough for the native stack.
            size_t params = call->target->params.size();
            Op& op = make(OpCode::CallBound, CodeRunner::callBound, node);
            if (call->target->kind == NodeKind::ClassDef)
                become(op, OpCode::Construct, CodeRunner::construct);
            else if (fast_ && params <= InlineArguments::kCapacity && call->args.size() == params)
                become(op, OpCode::Call, CodeRunner::call);
            else if (fast_ && params <= InlineArguments::kCapacity && call->args.size() < params)
                become(op, OpCode::CallWithDefaults, CodeRunner::callWithDefaults);
            op.callee = call->target;
            std::vector<Op*> arguments;
            for (const SyntaxNode* argument : call->args) arguments.push_back(operand(argument, depth + 1));
            op.list.assign(arguments.begin(), arguments.end());
            if (op.code == OpCode::Call) inlineCall(op, call, arguments, depth);
            return &op;
        }
        case NodeKind::ArrayLiteral: {
            Op& op = make(OpCode::ArrayLiteral, CodeRunner::arrayLiteral, node);
            for (const SyntaxNode* element : static_cast<const ArrayLiteralNode*>(node)->elements)
                op.list.push_back(value(element, depth + 1));
            return &op;
        }
        case NodeKind::DictLiteral: {
            auto* literal = static_cast<const DictLiteralNode*>(node);
            Op& op = make(OpCode::DictLiteral, CodeRunner::dictLiteral, node);
            for (const SyntaxNode* key : literal->keys) op.list.push_back(value(key, depth + 1));
            for (const SyntaxNode* entry : literal->values) op.other.push_back(value(entry, depth + 1));
            return &op;
        }
        case NodeKind::FunctionDef: return &make(OpCode::DefineMethod, CodeRunner::defineMethod, node);
        case NodeKind::BuiltinCall: {
            auto* call = static_cast<const BuiltinCallNode*>(node);
            if (call->builtin == BuiltinId::Len && call->args.size() == 1) {
                Op& op = make(OpCode::Length, CodeRunner::length, node);
                op.right = value(call->args[0], depth + 1);
                if (fast_ && op.right->code == OpCode::Local) giveForm(op, NumberForm::Length, CodeRunner::numberLength);
                return &op;
            }
            if (call->builtin != BuiltinId::Fun || call->args.empty() || !call->args[0] ||
                call->args[0]->kind != NodeKind::StringLiteral) {
                Op& op = make(OpCode::BuiltinCall, CodeRunner::builtinCall, node);
                for (const SyntaxNode* argument : call->args) op.list.push_back(value(argument, depth + 1));
                return &op;
            }
            Op& op = make(OpCode::LibraryCall, CodeRunner::libraryCall, node);
            op.library = findLibraryFunction(static_cast<const StringLiteralNode*>(call->args[0])->text);
            for (size_t i = 1; i < call->args.size(); ++i) op.list.push_back(value(call->args[i], depth + 1));
            return &op;
        }
        default: return tree(node, asOperand);
        }
    }

    // `name(args)` where the variable `name` holds the function.
    Op* callValue(const NameNode* name, int depth) {
        Op& op = make(OpCode::CallValue, CodeRunner::callValue, name);
        op.name = name->nameId;
        if (!name->isGlobal) op.slot = slotOf(op.name);
        for (const SyntaxNode* argument : name->args) op.list.push_back(operand(argument, depth + 1));
        return &op;
    }

    Op* binary(const BinaryOpNode* node, bool asOperand, int depth) {
        TokenKind kind = node->op();
        if (kind == TokenKind::LBracket) {
            Op& op = asOperand ? make(OpCode::IndexOperand, CodeRunner::indexOperand, node)
                               : make(OpCode::Index, CodeRunner::index, node);
            op.left = expression(node->left, asOperand, depth + 1);
            op.right = operand(node->right, depth + 1);
            if (!fast_) return &op;
            bool localLeft = op.left->code == OpCode::Local;
            if (asOperand && isVariableRead(node->left) && op.right->number)
                giveForm(op, localLeft && op.right->code == OpCode::Local ? NumberForm::LocalElement
                                                                          : NumberForm::Element,
                         localLeft && op.right->code == OpCode::Local ? CodeRunner::numberLocalElement
                                                                      : CodeRunner::numberElement);
            op.borrowLeft = localLeft && isPure(node->right);
            if (asOperand && localLeft && op.right->code != OpCode::Local && CodeRunner::isPeekable(*op.right))
                giveForm(op, NumberForm::LocalEntry, CodeRunner::numberLocalEntry);
            return &op;
        }
        if (kind == TokenKind::Dot) {
            auto* member = static_cast<const MemberNode*>(node->right);
            Op& op = make(OpCode::Member, CodeRunner::member, node);
            op.operandOnly = asOperand;
            op.left = value(node->left, depth + 1);
            for (const SyntaxNode* argument : member->args) op.list.push_back(value(argument, depth + 1));
            op.key = &CodeRunner::memberKey(member);
            if (!fast_) return &op;
            op.borrowLeft = op.left->code == OpCode::Local && arePure(member->args);
            op.lendArguments = std::all_of(op.list.begin(), op.list.end(), [](const Op* argument) {
                return argument->code == OpCode::Local || argument->code == OpCode::Constant;
            });
            if (asOperand && isVariableRead(node->left) && CodeRunner::isPlainFieldRead(node)) {
                if (op.left->code == OpCode::Local)
                    giveForm(op, NumberForm::LocalField, CodeRunner::numberLocalField);
                else
                    giveForm(op, NumberForm::Field, CodeRunner::numberField);
            }
            if (CodeRunner::isObjectMethodCall(member)) {
                become(op, OpCode::MemberCall, CodeRunner::memberCall);
                op.privateMember = CodeRunner::isPrivateMember(member);
            }
            if (op.number || op.code == OpCode::MemberCall) op.site = memberSite(node->left, *op.key);
            if (op.code == OpCode::Member && op.borrowLeft && op.list.size() <= InlineArguments::kCapacity)
                bindTableMethod(op, member);
            return &op;
        }
        if (kind == TokenKind::Not) {
            Op& op = make(OpCode::Not, CodeRunner::logicalNot, node);
            op.right = operand(node->right, depth + 1);
            if (fast_ && op.right->number) giveForm(op, NumberForm::Not, CodeRunner::numberNot);
            return &op;
        }
        if (!isValueOperator(kind)) return tree(node, asOperand);
        bool chain = fast_ && kind == TokenKind::Plus && isPlus(node->left);
        Op& op = chain ? make(OpCode::Concatenation, CodeRunner::concatenation, node)
                       : make(OpCode::Binary, CodeRunner::binaryHandler(kind), node);
        op.op = kind;
        Op* left = operand(node->left, depth + 1);
        op.left = left;
        op.right = operand(node->right, depth + 1);
        if (chain) op.other = chainLinks(op, *left);
        if (!fast_) return &op;
        if (op.left->number && op.right->number) {
            op.leftKind = numberOperand(op.left);
            op.rightKind = numberOperand(op.right);
            giveForm(op, NumberForm::Operator, CodeRunner::numberHandler(op.leftKind, op.rightKind, kind));
        }
        if (NumberHandler withField =
                op.number ? CodeRunner::fieldNumberHandler(*op.left, *op.right, kind) : nullptr)
            giveForm(op, NumberForm::FieldOperator, withField);
        op.localTest = isComparison(kind) && op.left->code == OpCode::Local &&
                       (op.right->code == OpCode::Local || op.right->form == NumberForm::Constant);
        return &op;
    }

    // The "+" operations of the chain that `op` ends, in the order they apply
    // (the innermost first). A link that ended a shorter chain gives its list
    // up: only the chain's last operation runs as a chain.
    static std::vector<const Op*> chainLinks(const Op& op, Op& left) {
        std::vector<const Op*> links;
        if (left.code == OpCode::Concatenation)
            links = std::move(left.other);
        else if (isPlusLink(left))
            links.push_back(&left);
        links.push_back(&op);
        return links;
    }

    static bool isPlusLink(const Op& op) { return op.code == OpCode::Binary && op.op == TokenKind::Plus; }

    // The links of `s = s + x1 + ... + xn` (appendLocal's form) when its
    // chain compiled whole, down to `s`; none when it is deeper than that.
    static std::vector<const Op*> appendedLinks(const Op& value) {
        std::vector<const Op*> links;
        if (value.code == OpCode::Concatenation)
            links = value.other;
        else if (isPlusLink(value))
            links.push_back(&value);
        const SyntaxNode* first = links.empty() ? nullptr : links.front()->left->node;
        if (!first || first->kind != NodeKind::Name) links.clear();
        return links;
    }

    // `op`, a call with one argument per parameter, also gets the callee's
    // returned expression compiled in place (inlinableExpression), each
    // parameter read as its argument, where the arguments allow it: each is
    // pure and read at least once (an argument without a number then leaves
    // the expression without one, and the call reports it), and one read more
    // than once is a local variable or a literal. Never the function being
    // compiled itself.
    void inlineCall(Op& op, const CallNode* call, const std::vector<Op*>& arguments, int depth) {
        std::vector<size_t> uses;
        const SyntaxNode* expression = call->target == self_ ? nullptr : inlinableExpression(call->target, uses);
        if (!expression || depth + kInlineCost >= kMaxCompileDepth) return;
        for (size_t i = 0; i < uses.size(); ++i) {
            bool leaf = arguments[i]->code == OpCode::Local || arguments[i]->form == NumberForm::Constant;
            if (uses[i] == 0 || (uses[i] > 1 && !leaf) || !isPure(call->args[i])) return;
        }
        inlinedParams_ = &call->target->paramIds;
        inlinedArguments_ = &arguments;
        const Op* inlined = operand(expression, depth + 1);
        inlinedArguments_ = nullptr;
        if (!inlined->number) return;
        become(op, OpCode::InlineCall, CodeRunner::inlineCall);
        giveForm(op, NumberForm::Inlined, CodeRunner::numberInlined);
        op.right = inlined;
    }

    // A parameter of the callee being inlined: the caller's argument for it.
    Op* argumentFor(const NameNode* parameter) const {
        auto found = std::find(inlinedParams_->begin(), inlinedParams_->end(), parameter->nameId);
        return (*inlinedArguments_)[static_cast<size_t>(found - inlinedParams_->begin())];
    }

    // A method call on a local variable by a method code of the tables.
    static void bindTableMethod(Op& op, const MemberNode* member) {
        const TableRows* rows = CodeRunner::methodRows(member);
        if (!rows) return;
        become(op, OpCode::TableMethod, CodeRunner::localTableMethod);
        op.methods = rows;
        if (rows->hasReader() && std::all_of(op.list.begin(), op.list.end(), [](const Op* argument) {
                return CodeRunner::isQuietArgument(*argument);
            }))
            giveForm(op, NumberForm::TableMethod, CodeRunner::numberTableMethod);
        bindIteratorStep(op);
    }

    // A walk's steps `d.next(it)`, `d.end(it)` and `d.rend(it)` with both names
    // local variables: a dictionary and an iterator are served at once, as the
    // dictionary table serves them; any other receiver or argument goes the
    // table's way.
    static void bindIteratorStep(Op& op) {
        if (op.list.size() != 1 || !op.lendArguments || op.list[0]->code != OpCode::Local) return;
        if (op.methods == &tableRowsOf(MethodCode::next))
            become(op, OpCode::IteratorNext, CodeRunner::localIteratorNext);
        if (op.number && op.methods == &tableRowsOf(MethodCode::end))
            giveForm(op, NumberForm::IteratorEnd, CodeRunner::numberIteratorEnd);
        if (op.number && op.methods == &tableRowsOf(MethodCode::rend))
            giveForm(op, NumberForm::IteratorRend, CodeRunner::numberIteratorRend);
    }

    Op* assign(const AssignNode* node, bool asOperand, int depth) {
        if (isElementTarget(node->target)) {
            auto* access = static_cast<const BinaryOpNode*>(node->target);
            Op& op = make(OpCode::AssignElement, CodeRunner::assignElement, node);
            if (access->op() == TokenKind::LBracket) op.left = operand(access->right, depth + 1);
            op.right = operand(node->value, depth + 1);
            op.numericStore = node->value->kind == NodeKind::BinaryOp && op.right->number;
            if (fast_ && isLocalName(access->left)) {
                op.name = static_cast<const NameNode*>(access->left)->nameId;
                op.slot = slotOf(op.name);
                if (access->op() == TokenKind::Dot && CodeRunner::isPlainFieldRead(access)) {
                    op.key = &CodeRunner::memberKey(static_cast<const MemberNode*>(access->right));
                    op.site = memberSite(access->left, *op.key);
                }
                op.borrowLeft = access->op() == TokenKind::LBracket || op.key != nullptr;
                if (op.key && op.numericStore) become(op, OpCode::AssignField, CodeRunner::assignField);
                if (op.left && op.left->code == OpCode::Local) fuseElementStore(op, node->value);
            }
            return &op;
        }
        if (node->target->kind != NodeKind::Name || static_cast<const NameNode*>(node->target)->isCall)
            return tree(node, asOperand);
        auto* target = static_cast<const NameNode*>(node->target);
        if (target->isGlobal) {
            Op& op = make(OpCode::AssignGlobal, CodeRunner::assignGlobal, node);
            op.name = target->nameId;
            op.right = operand(node->value, depth + 1);
            return &op;
        }
        Op& op = isAppendForm(node, target, fast_) ? make(OpCode::AppendLocal, CodeRunner::appendLocal, node)
                                                   : make(OpCode::AssignLocal, CodeRunner::assignLocal, node);
        op.name = target->nameId;
        op.slot = slotOf(op.name);
        op.right = operand(node->value, depth + 1);
        if (op.code == OpCode::AppendLocal) op.other = appendedLinks(*op.right);
        if (op.code == OpCode::AppendLocal && op.other.empty()) become(op, OpCode::AssignLocal, CodeRunner::assignLocal);
        if (!fast_) return &op;
        op.numericStore = node->value->kind == NodeKind::BinaryOp && op.right->number;
        if (op.numericStore && isUpdateOf(node->value, op.right, op.name))
            if (OpHandler update = CodeRunner::updateHandler(op.right->op)) become(op, OpCode::UpdateLocal, update);
        if (op.code == OpCode::AssignLocal) fuseLocalStore(op, node->value);
        return &op;
    }

    // `local[i] = value` with `i` a local variable: a fused handler for a
    // value that is a local variable or has a plain-number form.
    static void fuseElementStore(Op& op, const SyntaxNode* value) {
        if (op.right->code == OpCode::Local) {
            become(op, OpCode::CopyIntoElement, CodeRunner::copyIntoElement);
            return;
        }
        if (!op.numericStore) return;
        bool shaped = op.right->left && op.right->right;
        op.leftKind = shaped ? numberOperand(op.right->left) : Operand::Other;
        op.rightKind = shaped ? numberOperand(op.right->right) : Operand::Other;
        become(op, OpCode::AssignElementNumber,
               CodeRunner::assignElementHandler(numberOperand(op.right),
                                                static_cast<const BinaryOpNode*>(value)->op(), op.leftKind,
                                                op.rightKind));
    }

    // `x = value` for a local `x`: a fused handler for an arithmetic operator
    // with a plain-number form, a local variable or a local array's element.
    static void fuseLocalStore(Op& op, const SyntaxNode* value) {
        if (op.right->code == OpCode::Local) {
            become(op, OpCode::CopyLocal, CodeRunner::copyLocal);
            return;
        }
        if (!op.numericStore) return;
        if (op.right->form == NumberForm::LocalElement) {
            become(op, OpCode::AssignLocalNumber, CodeRunner::assignLocalElementHandler());
            return;
        }
        if (!op.right->left || !op.right->right) return;
        Operand left = numberOperand(op.right->left);
        Operand right = numberOperand(op.right->right);
        if (OpHandler fused =
                CodeRunner::assignNumberHandler(static_cast<const BinaryOpNode*>(value)->op(), left, right)) {
            op.leftKind = left;
            op.rightKind = right;
            become(op, OpCode::AssignLocalNumber, fused);
        }
    }

    CompiledBody& body_;
    const bool fast_ = fastPaths();
    std::atomic<uint32_t>& memberSites_;
    std::map<std::pair<NameId, const Value*>, uint32_t> localSites_;
    const FunctionDefNode* self_;
    // While a callee's expression is compiled into a call (inlineCall): its
    // parameters and the call's arguments.
    const std::vector<NameId>* inlinedParams_ = nullptr;
    const std::vector<Op*>* inlinedArguments_ = nullptr;
};

// Bodies are compiled one at a time, in the whole process.
std::mutex& compileLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

const CompiledBody& compiledBodyOf(const FunctionDefNode* definition) {
    if (const CompiledBody* ready = definition->compiled.load(std::memory_order_acquire)) return *ready;
    std::lock_guard<std::mutex> lock(compileLock());
    if (const CompiledBody* ready = definition->compiled.load(std::memory_order_acquire)) return *ready;
    auto body = std::make_shared<CompiledBody>();
    body->slotNames = definition->paramIds;
    body->paramCount = body->slotNames.size();
    if (definition->kind == NodeKind::ClassDef) {
        body->slotNames.push_back(kSelfNameId);
        body->selfAfterParams = true;
    }
    collectLocals(definition->body, body->slotNames);
    body->statements = Compiler(*body, *definition->memberSites, definition).statements(definition->body);
    definition->compiledOwner = body;
    definition->compiled.store(body.get(), std::memory_order_release);
    return *body;
}

const CompiledBody& compiledMainOf(const MainDefNode* program, NameId firstSlot, std::atomic<uint32_t>& memberSites) {
    if (const CompiledBody* ready = program->compiled.load(std::memory_order_acquire)) return *ready;
    std::lock_guard<std::mutex> lock(compileLock());
    if (const CompiledBody* ready = program->compiled.load(std::memory_order_acquire)) return *ready;
    auto body = std::make_shared<CompiledBody>();
    body->slotNames.push_back(firstSlot);
    NodeList statements;
    if (program->body) statements.push_back(program->body->child);
    collectLocals(statements, body->slotNames);
    body->statements = Compiler(*body, memberSites, nullptr).statements(statements);
    program->compiledOwner = body;
    program->compiled.store(body.get(), std::memory_order_release);
    return *body;
}

} // namespace vorn
