/*
 * Renders a compiled body as indented text: a slot header line, then one line per operation, with
 * each child operation nested two spaces deeper under a role label that says how its parent uses
 * it. Small name functions turn opcodes, number forms, operand kinds and node kinds into their
 * spellings, using X-macro includes of the definition files and returning "?" for a value no case
 * names. Dumper builds everything into a single string. Its operation method writes an op's line
 * and details, then recurses into the op's left, right, list and other children, using a fixed
 * cond/init/step/body layout for loops. dumpBody drives it over a body's top-level statements.
 */
#include "compile/Dump.h"

#include "library/LibraryFunction.h"
#include "parser/NameTable.h"
#include "values/NumberText.h"

namespace vorn {

// Opcodes.def expands each OPCODE(name) entry into one case returning the enumerator's own
// spelling; the return after the switch catches values outside the enumeration.
std::string_view opCodeName(OpCode code) {
    switch (code) {
#define OPCODE(name)                                                                                       \
    case OpCode::name: return #name;
#include "compile/Opcodes.def"
#undef OPCODE
    }
    return "?";
}

// The same definition file is included again, this time expanding its NUMBER_FORM entries into
// cases.
std::string_view numberFormName(NumberForm form) {
    switch (form) {
#define NUMBER_FORM(name)                                                                                  \
    case NumberForm::name: return #name;
#include "compile/Opcodes.def"
#undef NUMBER_FORM
    }
    return "?";
}

std::string_view operandName(Operand operand) {
    switch (operand) {
    case Operand::Local: return "local";
    case Operand::Constant: return "constant";
    case Operand::Integer: return "integer";
    case Operand::LocalElement: return "local-element";
    case Operand::Sum: return "sum";
    case Operand::Difference: return "difference";
    case Operand::Product: return "product";
    case Operand::Quotient: return "quotient";
    case Operand::Remainder: return "remainder";
    case Operand::Other: return "other";
    }
    return "?";
}

namespace {

std::string_view nodeKindName(NodeKind kind) {
    switch (kind) {
#define NODE(name, number)                                                                                 \
    case NodeKind::name: return #name;
#include "parser/NodeKind.def"
#undef NODE
    }
    return "?";
}

// Strings are wrapped in double quotes with no escaping, and any type other than int, float,
// string or null prints as "?".
std::string constantText(const Value& value) {
    switch (value.type()) {
    case ValueType::Int: return std::to_string(value.intValue());
    case ValueType::Float: return floatText(value.floatValue());
    case ValueType::String: return std::string("\"").append(value.str()).append("\"");
    case ValueType::Null: return "null";
    default: return "?";
    }
}

// Whether the operation's operand kinds say how it reads its operands.
bool readsShapedOperands(const Op& op) {
    // Only these ops get their leftKind and rightKind printed by details, as "(local,constant)"
    // for example.
    return op.form == NumberForm::Operator || op.code == OpCode::AssignLocalNumber ||
           op.code == OpCode::AssignElementNumber;
}

// Accumulates the dump in text; every write goes through line, so output is strictly appended in
// visiting order.
class Dumper {
public:
    std::string text;

    // The role header is written even when ops is empty, so a loop with no step still shows
    // "step:".
    void list(const char* role, const std::vector<const Op*>& ops, int depth) {
        line(depth).append(role).append(":\n");
        for (const Op* op : ops) operation(op, depth + 1);
    }

    void operation(const Op* op, int depth) {
        std::string& out = line(depth);
        out += opCodeName(op->code);
        details(*op, out);
        out += '\n';
        // For these loops, right's list holds the init statements, other the step and list the
        // body. right is dereferenced unchecked, so these ops must always carry it.
        if (op->code == OpCode::For || op->code == OpCode::CountingFor) {
            child("cond", op->left, depth + 1);
            list("init", op->right->list, depth + 1);
            list("step", op->other, depth + 1);
            list("body", op->list, depth + 1);
            return;
        }
        // child prints nothing for a null operand, so absent left or right children leave no
        // label.
        child(leftRole(op->code), op->left, depth + 1);
        child(rightRole(op->code), op->right, depth + 1);
        if (!op->list.empty()) list(listRole(op->code), op->list, depth + 1);
        // A chain's links are the operations shown under its left operand.
        bool links = op->code == OpCode::Concatenation || op->code == OpCode::AppendLocal ||
                     op->code == OpCode::UpdateLocal;
        // For a dict literal, other holds the values paired with the keys in list; for other ops
        // it is an else branch. Chain ops are skipped because their links already appear under the
        // left operand.
        if (!op->other.empty() && !links)
            list(op->code == OpCode::DictLiteral ? "values" : "else", op->other, depth + 1);
    }

private:
    // Pads text by two spaces per level, so depth 3 gives six spaces, and returns text so the
    // caller can append the rest of the line.
    std::string& line(int depth) {
        text.append(static_cast<size_t>(depth) * 2, ' ');
        return text;
    }

    void child(const char* role, const Op* op, int depth) {
        if (!op) return;
        line(depth).append(role).append(":\n");
        operation(op, depth + 1);
    }

    // Unlisted opcodes fall back to "left", and rightRole and listRole fall back to "value" and
    // "args" the same way.
    static const char* leftRole(OpCode code) {
        switch (code) {
        case OpCode::If:
        case OpCode::While:
        case OpCode::WhileCompare:
        case OpCode::CountingFor: return "cond";
        case OpCode::Return: return "value";
        case OpCode::AssignElement:
        case OpCode::AssignField:
        case OpCode::CopyIntoElement:
        case OpCode::AssignElementNumber: return "key";
        case OpCode::Member:
        case OpCode::MemberCall:
        case OpCode::TableMethod:
        case OpCode::IteratorNext: return "receiver";
        default: return "left";
        }
    }

    static const char* rightRole(OpCode code) {
        switch (code) {
        case OpCode::Binary:
        case OpCode::Concatenation: return "right";
        case OpCode::Not:
        case OpCode::Length: return "operand";
        case OpCode::Index:
        case OpCode::IndexOperand: return "key";
        case OpCode::InlineCall: return "inlined";
        default: return "value";
        }
    }

    static const char* listRole(OpCode code) {
        switch (code) {
        case OpCode::Block: return "statements";
        case OpCode::If: return "then";
        case OpCode::While:
        case OpCode::WhileCompare:
        case OpCode::CountingFor: return "body";
        case OpCode::ArrayLiteral: return "elements";
        case OpCode::DictLiteral: return "keys";
        default: return "args";
        }
    }

    // A local variable's name and slot: ` name@slot`.
    static void appendSlot(const char* before, const Op& op, std::string& out) {
        // A local x in slot 2 prints as " x@2".
        out.append(before).append(nameText(op.name)).append("@").append(std::to_string(op.slot));
    }

    static void details(const Op& op, std::string& out) {
        switch (op.code) {
        case OpCode::Binary: out.append(" ").append(op.node->token.text); break;
        case OpCode::Constant: out.append(" ").append(constantText(op.constant)); break;
        case OpCode::Local:
        case OpCode::AssignLocal:
        case OpCode::AppendLocal:
        case OpCode::UpdateLocal:
        case OpCode::CopyLocal:
        case OpCode::AssignLocalNumber: appendSlot(" ", op, out); break;
        case OpCode::Global:
        case OpCode::AssignGlobal: out.append(" ").append(nameText(op.name)); break;
        case OpCode::CallValue:
            // A CallValue's node is read as a NameNode: a global callee prints by name only, a
            // local one as name@slot.
            if (static_cast<const NameNode*>(op.node)->isGlobal)
                out.append(" ").append(nameText(op.name));
            else
                appendSlot(" ", op, out);
            break;
        case OpCode::DefineMethod: out.append(" ").append(static_cast<const FunctionDefNode*>(op.node)->name); break;
        case OpCode::Nothing:
            if (op.node) out.append(" ").append(nodeKindName(op.node->kind));
            break;
        case OpCode::FunctionValue:
        case OpCode::Call:
        case OpCode::CallWithDefaults:
        case OpCode::CallBound:
        case OpCode::InlineCall:
        case OpCode::Construct: out.append(" ").append(op.callee->name); break;
        case OpCode::LibraryCall: out.append(" ").append(op.library ? op.library->name : "(none)"); break;
        case OpCode::BuiltinCall: out.append(" ").append(op.node->token.text); break;
        case OpCode::Tree:
        case OpCode::TreeOperand:
            out.append(" ").append(op.node ? nodeKindName(op.node->kind) : "(nothing)");
            if (op.node && (op.node->kind == NodeKind::Name || op.node->kind == NodeKind::BuiltinCall))
                out.append(" ").append(op.node->token.text);
            break;
        default: break;
        }
        // A cached member key prints after the other details as " .key".
        if (op.key) out.append(" .").append(op.key->str());
        // For element and field stores, borrowLeft means the target is a local, which is shown as
        // " into name@slot"; other ops just print the flag.
        if (op.code == OpCode::AssignElement || op.code == OpCode::AssignField ||
            op.code == OpCode::CopyIntoElement || op.code == OpCode::AssignElementNumber) {
            if (op.borrowLeft) appendSlot(" into ", op, out);
        } else if (op.borrowLeft) {
            out += " borrow-left";
        }
        if (op.form != NumberForm::None) out.append(" number=").append(numberFormName(op.form));
        if (readsShapedOperands(op))
            out.append("(").append(operandName(op.leftKind)).append(",").append(operandName(op.rightKind)).append(")");
        if (op.operandOnly) out += " operand-only";
        if (op.numericStore) out += " numeric-store";
        if (op.localTest) out += " local-test";
        // lend-arguments is shown only when the op actually has arguments.
        if (op.lendArguments && !op.list.empty()) out += " lend-arguments";
        if (op.privateMember) out += " private";
        if (op.resultUnused) out += " result-unused";
    }
};

} // namespace

std::string dumpBody(const CompiledBody& body) {
    Dumper dumper;
    // Header example: with paramCount 1 and slots a and b, this yields "slots: a(param) b".
    dumper.text = "slots:";
    for (size_t i = 0; i < body.slotNames.size(); ++i)
        dumper.text.append(" ").append(nameText(body.slotNames[i])).append(i < body.paramCount ? "(param)" : "");
    dumper.text += '\n';
    // Top-level statements start at depth 0, so they have no indentation.
    for (const Op* statement : body.statements) dumper.operation(statement, 0);
    return dumper.text;
}

} // namespace vorn
