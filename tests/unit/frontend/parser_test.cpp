// Tree shapes the parser builds: precedence, desugaring of ++, -- and op=,
// literals, statements, and the parse-time decision between global and local
// names. Each tree is written as an S-expression (see describe below).
#include "lexer/Lexer.h"
#include "parser/Parser.h"
#include "platform/OutputStream.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

// Declared ahead because describe and describeList call each other.
std::string describe(const SyntaxNode* node);

// Joins the descriptions of a node list with single spaces; an empty list gives an empty string.
std::string describeList(const NodeList& nodes) {
    std::string text;
    for (const SyntaxNode* node : nodes)
        text += (text.empty() ? "" : " ") + describe(node);
    return text;
}

// Empty "_", absent "~", names with "@g" when global, calls with their
// arguments in parentheses, other nodes as (head children...).
std::string describe(const SyntaxNode* node) {
    // A null child prints as ~, as in the (~) of an o.m() call, whose argument list holds one null
    // entry while call:inc() has an empty list.
    if (!node) return "~";
    switch (node->kind) {
    case NodeKind::Empty: return "_";
    case NodeKind::NullLiteral: return "null";
    // Operators print with their token text as the head. Unary ! appears as a binary node with an
    // Empty left side, (! _ x), and indexing and member access use [ and . as heads.
    case NodeKind::BinaryOp: {
        auto* op = static_cast<const BinaryOpNode*>(node);
        return "(" + op->token.text + " " + describe(op->left) + " " + describe(op->right) + ")";
    }
    // numberKind 0 is an integer. Any other value prints the double through std::to_string with an
    // f prefix, so -2.5 shows as f-2.500000.
    case NodeKind::NumberLiteral: {
        auto* number = static_cast<const NumberLiteralNode*>(node);
        return number->numberKind == 0 ? std::to_string(number->intValue)
                                       : "f" + std::to_string(number->floatValue);
    }
    case NodeKind::BoolLiteral: return static_cast<const BoolLiteralNode*>(node)->value ? "true" : "false";
    case NodeKind::StringLiteral: return "\"" + static_cast<const StringLiteralNode*>(node)->text + "\"";
    case NodeKind::ArrayLiteral:
        return "[" + describeList(static_cast<const ArrayLiteralNode*>(node)->elements) + "]";
    case NodeKind::DictLiteral: {
        auto* dict = static_cast<const DictLiteralNode*>(node);
        std::string text;
        for (size_t i = 0; i < dict->keys.size(); ++i)
            text += (i ? " " : "") + describe(dict->keys[i]) + ":" + describe(dict->values[i]);
        return "{" + text + "}";
    }
    // Names found global at parse time get @g, and a name used as a call, such as an undefined
    // g(3), lists its arguments.
    case NodeKind::Name: {
        auto* name = static_cast<const NameNode*>(node);
        std::string text = name->name + (name->isGlobal ? "@g" : "");
        return name->isCall ? text + "(" + describeList(name->args) + ")" : text;
    }
    case NodeKind::Assign: {
        auto* assign = static_cast<const AssignNode*>(node);
        return "(= " + describe(assign->target) + " " + describe(assign->value) + ")";
    }
    case NodeKind::IncludedInits:
        return "(include " + describeList(static_cast<const IncludedInitsNode*>(node)->statements) + ")";
    case NodeKind::MainDef: return "(main " + describe(static_cast<const MainDefNode*>(node)->body) + ")";
    case NodeKind::FunctionBody: return describe(static_cast<const FunctionBodyNode*>(node)->child);
    case NodeKind::Block:
        return "(block " + describeList(static_cast<const BlockNode*>(node)->statements) + ")";
    // The then and else statements are each wrapped in parentheses. An else-if puts a whole if
    // node inside the else list, and a missing else gives ().
    case NodeKind::IfStmt: {
        auto* statement = static_cast<const IfStmtNode*>(node);
        return "(if " + describe(statement->condition) + " (" + describeList(statement->thenStatements) +
               ") (" + describeList(statement->elseStatements) + "))";
    }
    case NodeKind::WhileStmt: {
        auto* statement = static_cast<const WhileStmtNode*>(node);
        return "(while " + describe(statement->condition) + " " + describeList(statement->body) + ")";
    }
    // A for loop with an empty condition shows the literal 1 the parser puts there, as in (for ()
    // 1 () break).
    case NodeKind::ForStmt: {
        auto* statement = static_cast<const ForStmtNode*>(node);
        return "(for (" + describeList(statement->init) + ") " + describe(statement->condition) + " (" +
               describeList(statement->step) + ") " + describeList(statement->body) + ")";
    }
    case NodeKind::Break: return "break";
    case NodeKind::Continue: return "continue";
    case NodeKind::Return: return "(return " + describe(static_cast<const ReturnNode*>(node)->value) + ")";
    case NodeKind::BuiltinCall:
        return node->token.text + "(" + describeList(static_cast<const BuiltinCallNode*>(node)->args) + ")";
    // Classes and functions are both read through FunctionDefNode. A method sits in its class's
    // body under the qualified name P.len, with self first among its parameters.
    case NodeKind::FunctionDef:
    case NodeKind::ClassDef: {
        auto* definition = static_cast<const FunctionDefNode*>(node);
        std::string params;
        for (size_t i = 0; i < definition->params.size(); ++i)
            params += (i ? " " : "") + definition->params[i];
        return std::string(node->kind == NodeKind::ClassDef ? "(class " : "(func ") + definition->name +
               " (" + params + ") " + describeList(definition->body) + ")";
    }
    // A call to a defined function names its target, or ? if it has none. A name used without
    // parentheses, as in h = f, sets noParens and prints as call:f.
    case NodeKind::Call: {
        auto* call = static_cast<const CallNode*>(node);
        std::string text = "call:" + (call->target ? call->target->name : std::string("?"));
        return call->noParens ? text : text + "(" + describeList(call->args) + ")";
    }
    case NodeKind::Member: {
        auto* member = static_cast<const MemberNode*>(node);
        return "." + member->token.text + (member->isCall ? "(" + describeList(member->args) + ")" : "");
    }
    case NodeKind::GlobalDecl: {
        std::string text = "(global";
        for (const std::string& name : static_cast<const GlobalDeclNode*>(node)->names)
            text += " " + name;
        return text + ")";
    }
    }
    // Kinds without a case above print as ?.
    return "?";
}

struct Parsed {
    std::string output; // what was printed: error lines
    std::string tree;   // the global initialisations, then main
};

// The error lines printed while parsing `source`; `program` receives main.
std::string parseOutput(const std::string& source, ProgramContext& context, MainDefNode** program = nullptr) {
    // The capture starts after the parser is built, and standardOutput() is flushed before the
    // capture is read so any text it holds is counted.
    Parser parser(Lexer(source, "t.vn"), context);
    testing::internal::CaptureStdout();
    MainDefNode* main = parser.parseProgram();
    standardOutput().flush();
    if (program) *program = main;
    return testing::internal::GetCapturedStdout();
}

// The tree string lists the global initialisations, then main, so a case shows where a top-level
// assignment went and whether its name is marked global.
Parsed parse(const std::string& source) {
    ProgramContext context;
    MainDefNode* program = nullptr;
    Parsed parsed{parseOutput(source, context, &program), describeList(program->globalInits)};
    parsed.tree += (parsed.tree.empty() ? "" : " ") + describe(program);
    return parsed;
}

struct TreeCase {
    const char* source;
    const char* tree;
};

// Precedence puts * over +, + and < over ==, == over &&, && over ||, and member access over !,
// with - associating left. A minus before a number is folded into a negative literal. Integers
// beyond 32 bits are clamped to 2147483647, and the negative one to -2147483647, not -2147483648.
// ++, -- and op= become plain assignments of a binary node.
TEST(ParserTrees, ExpressionsAndStatements) {
    // Assignment is an expression and nests to the right, and a parenthesised assignment is a
    // statement. else may follow a statement without a semicolon. Empty statements vanish, a bare
    // return carries an Empty value, main's parameter list is not kept, and calling a class name,
    // P(1, 2), is a call to its definition.
    const TreeCase cases[] = {
        {"main() { x = 1 + 2 * 3 == 7 && !x || y; }",
         "(main (block (= x (|| (&& (== (+ 1 (* 2 3)) 7) (! _ x)) y))))"},
        {"main() { x = a < b == c < d; y = a - b - c; }",
         "(main (block (= x (== (< a b) (< c d))) (= y (- (- a b) c))))"},
        {"main() { x = -5; y = 3 - -5; z = -2.5; }",
         "(main (block (= x -5) (= y (- 3 -5)) (= z f-2.500000)))"},
        {"main() { x = 99999999999; y = -99999999999; }",
         "(main (block (= x 2147483647) (= y -2147483647)))"},
        {"main() { i++; j--; k += 2; m %= n; }",
         "(main (block (= i (+ i 1)) (= j (- j 1)) (= k (+ k 2)) (= m (% m n))))"},
        {"main() { s = t + b[1].name(2)[0]; }", "(main (block (= s (+ t ([ (. ([ b 1) .name(2)) 0)))))"},
        {"main() { o.m(); o.m; x = !a.b; }", "(main (block (. o .m(~)) (. o .m) (= x (! _ (. a .b)))))"},
        {"main() { a = [1, [2, 3], {k: [4]}]; x = {}; y = []; }",
         "(main (block (= a [1 [2 3] {k:[4]}]) (= x {}) (= y [])))"},
        {"main() { a = b += 1; (c = 2); print(\"s\", null, true, false); }",
         "(main (block (= a (= b (+ b 1))) (= c 2) print(\"s\" null true false)))"},
        {"main() { if (a) x = 1; else x = 2; if (a) x = 1 else x = 2; }",
         "(main (block (if a ((= x 1)) ((= x 2))) (if a ((= x 1)) ((= x 2)))))"},
        {"main() { if (a) { x = 1; } else if (b) y = 2; while (i < 3) i++; }",
         "(main (block (if a ((= x 1)) ((if b ((= y 2)) ()))) (while (< i 3) (= i (+ i 1)))))"},
        {"main() { for (;;) { break; } for (i = 0, j = 10; i < j; i++, j--) continue; }",
         "(main (block (for () 1 () break) (for ((= i 0) (= j 10)) (< i j) ((= i (+ i 1)) (= j (- j 1))) "
         "continue)))"},
        {"main() { { a = 1; }; b = 2;;; return; }", "(main (block (block (= a 1)) (= b 2) (return _)))"},
        {"main(a, b c) { return a + 1; }", "(main (block (return (+ a 1))))"},
        {"func f() {} main() { f(1, 2); g(3); h = f; }", "(main (block call:f(1 2) g(3) (= h call:f)))"},
        {"class P(x, y) { func len() { return self.x; } } main() { p = P(1, 2); }",
         "(main (block (= p call:P(1 2))))"},
        {"main() { global a, b; }", "(main (block (global a b)))"},
    };
    // Each case must also parse without printing, so an error line fails the case even when the
    // tree matches.
    for (const TreeCase& c : cases) {
        Parsed parsed = parse(c.source);
        EXPECT_EQ(parsed.output, "") << c.source;
        EXPECT_EQ(parsed.tree, c.tree) << c.source;
    }
}

// A class is stored under its name and its methods under Class.method. A static function gets the
// file name and a | in front, d/t.vn|s here. The class's defaults list has one entry per
// parameter, null where none is given, as for x.
TEST(ParserTrees, DefinitionsAndTheirNames) {
    ProgramContext context;
    Parser parser(
        Lexer("class P(x, y = 2) { func len(a) { return a; } } static func s() {} main() {}", "d/t.vn"),
        context);
    parser.parseProgram();
    ASSERT_EQ(parser.lastSyntaxError(), "");
    ASSERT_EQ(context.functionTable.count("P"), 1u);
    ASSERT_EQ(context.functionTable.count("P.len"), 1u);
    ASSERT_EQ(context.functionTable.count("d/t.vn|s"), 1u);
    EXPECT_EQ(describe(context.functionTable["P"]), "(class P (x y) (func P.len (self a) (return a)))");
    const FunctionDefNode* method = context.functionTable["P.len"];
    EXPECT_EQ(method->defaults.size(), 1u); // self has no entry
    EXPECT_EQ(method->paramIds.size(), 2u);
    EXPECT_EQ(method->paramIds[0], selfNameId());
    EXPECT_EQ(context.functionTable["P"]->defaults.size(), 2u);
    EXPECT_EQ(context.functionTable["P"]->defaults[0], nullptr);
}

// Inside a definition a name read is global when a variable of that name was
// initialised earlier; an assigned name needs a `global` declaration at the
// top of the body on the same or an earlier line; parameters are local.
TEST(ParserTrees, GlobalAndLocalNames) {
    // Only main's tree is shown, so the first two cases check that the functions' own names do not
    // leak into the globals. In the third, count is global in main because it was initialised
    // before main. A static variable is renamed to file|name and is marked global in main too.
    const TreeCase cases[] = {
        {"count = 0; func inc() { count = count + 1; } main() { inc(); }",
         "(= count@g 0) (main (block call:inc()))"},
        {"count = 0; func inc() { global count; count = count + 1; x = count; } main() {}",
         "(= count@g 0) (main (block _))"},
        {"func f() { print(count); } count = 5; func g() { print(count); } main() { print(count); }",
         "(= count@g 5) (main (block print(count@g)))"},
        {"static n = 1; func f() { return n; } main() { n = 2; }",
         "(= t.vn|n@g 1) (main (block (= t.vn|n@g 2)))"},
    };
    for (const TreeCase& c : cases) {
        Parsed parsed = parse(c.source);
        EXPECT_EQ(parsed.output, "") << c.source;
        EXPECT_EQ(parsed.tree, c.tree) << c.source;
    }

    // Checks the bodies themselves. a assigns count without a declaration, so both sides stay
    // local; b declares it and both become global; c only reads it after its initialisation; and
    // d's parameter s hides the static s.
    ProgramContext context;
    Parser parser(
        Lexer("count = 0; func a() { count = count + 1; } func b() { global count; count = count + 1; }"
              " func c() { print(count); } static s = 1; func d(s) { return s; } main() {}",
              "t.vn"),
        context);
    parser.parseProgram();
    ASSERT_EQ(parser.lastSyntaxError(), "");
    EXPECT_EQ(describe(context.functionTable["a"]), "(func a () (= count (+ count 1)))");
    EXPECT_EQ(describe(context.functionTable["b"]), "(func b () (global count) (= count@g (+ count@g 1)))");
    EXPECT_EQ(describe(context.functionTable["c"]), "(func c () print(count@g))");
    EXPECT_EQ(describe(context.functionTable["d"]), "(func d (s) (return s))");
}

TEST(ParserPositions, TokensOfStatementsAndMadeUpNodes) {
    ProgramContext context;
    Parser parser(Lexer("main() {\n  if (a) b = 1;\n  i++;\n  return x\n;}", "t.vn"), context);
    MainDefNode* program = parser.parseProgram();
    ASSERT_EQ(parser.lastSyntaxError(), "");
    const NodeList& statements = static_cast<const BlockNode*>(program->body->child)->statements;
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[0]->token.text, "b"); // the token after the closing parenthesis
    EXPECT_EQ(statements[0]->token.column, 11);
    auto* increment = static_cast<const AssignNode*>(statements[1]);
    EXPECT_EQ(increment->token.kind, TokenKind::Assign);
    EXPECT_EQ(increment->token.line, 3);
    EXPECT_EQ(increment->token.column, 6); // after the ++
    // The right side of the desugared sum is a 1 token made by the parser, since no 1 appears
    // there in the text.
    auto* sum = static_cast<const BinaryOpNode*>(increment->value);
    EXPECT_EQ(sum->op(), TokenKind::Plus);
    EXPECT_EQ(sum->right->token.text, "1");
    EXPECT_EQ(sum->left, increment->target);   // one node, referenced twice
    EXPECT_EQ(statements[2]->token.text, ";"); // the token after the value
    EXPECT_EQ(statements[2]->token.line, 5);
}

// Builtin names parse as calls without error, and the builtin id is picked from the name: _fun
// gives Fun and _len gives Len.
TEST(ParserBuiltins, BuiltinIdFollowsTheName) {
    Parsed parsed = parse("main() { _fun(); __ARGV__(); print(); }");
    EXPECT_EQ(parsed.output, "");
    ProgramContext context;
    Parser parser(Lexer("main() { _fun(1); _len(2); }", "t.vn"), context);
    MainDefNode* program = parser.parseProgram();
    const NodeList& statements = static_cast<const BlockNode*>(program->body->child)->statements;
    EXPECT_EQ(static_cast<const BuiltinCallNode*>(statements[0])->builtin, BuiltinId::Fun);
    EXPECT_EQ(static_cast<const BuiltinCallNode*>(statements[1])->builtin, BuiltinId::Len);
}

// 100000 levels of parentheses, braces or brackets each stop with a single line starting with
// nesting too deep:. Finding the first CRLF only at the end proves there is exactly one line.
TEST(ParserNesting, DeepNestingEndsWithOneErrorLine) {
    const std::string depth(100000, '(');
    const std::string sources[] = {
        "main() { x = " + depth + "1" + std::string(100000, ')') + "; }",
        "main() { " + std::string(100000, '{') + std::string(100000, '}') + " }",
        "main() { x = " + std::string(100000, '[') + std::string(100000, ']') + "; }",
    };
    for (const std::string& source : sources) {
        ProgramContext context;
        std::string output = parseOutput(source, context);
        EXPECT_EQ(output.find("nesting too deep: "), 0u);
        EXPECT_EQ(output.find("\r\n"), output.size() - 2) << "exactly one line";
    }
    // Each "if (a) " adds one level, and the chain is kept ten levels below kMaxNesting, so it
    // must parse with no output.
    std::string ifs;
    for (int i = 0; i < Parser::kMaxNesting - 10; ++i)
        ifs += "if (a) ";
    ProgramContext context;
    EXPECT_EQ(parseOutput("main() { " + ifs + "x = 1; }", context), "") << "deep but within the limit";
}

} // namespace
// Chains nest the tree one level per link; the links of chains inside one
// another add up, those of chains side by side do not.
TEST(ParserNesting, LongChainsEndWithOneErrorLineAtTheLimit) {
    // Builds count copies of link, reserving first so the long expressions are not regrown.
    auto repeat = [](const std::string& link, int count) {
        std::string text;
        text.reserve(link.size() * static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) text += link;
        return text;
    };
    // half is just over half the limit, so two chains of half links stay within it side by side
    // but not when one is still open while the other is parsed. For a limit of 100, half is 51,
    // and 50 + 51 exceeds 100.
    const int limit = Parser::kMaxChainLinks;
    const int half = limit / 2 + 1;
    struct Case {
        std::string expression;
        bool fits;
    };
    // The first pair sits at the limit and just past it. In the third case the parenthesised
    // product closes before any minus link is read. In the fourth it is parsed while half - 1
    // minus links are open. In the fifth, index, member and call links inside a call argument
    // count towards an open chain of half links.
    const Case cases[] = {
        {"x" + repeat("+1", limit), true},
        {"x" + repeat("+1", limit + 1), false},
        {"(x" + repeat("*1", half) + ")" + repeat("-1", half - 1), true},
        {"x" + repeat("-1", half - 1) + "-(x" + repeat("*1", half) + ")", false},
        {"x" + repeat("-1", half) + "-s.f(x" + repeat("[0].g()", half / 2) + ")", false},
    };
    // Each expression is parsed as the value of an assignment in main; failure messages show only
    // its first 40 bytes.
    for (const Case& test : cases) {
        ProgramContext context;
        std::string output = parseOutput("main() { y = " + test.expression + "; }", context);
        if (test.fits) {
            EXPECT_EQ(output, "") << test.expression.substr(0, 40);
        } else {
            EXPECT_EQ(output.find("nesting too deep: "), 0u) << test.expression.substr(0, 40);
            EXPECT_EQ(output.find("\r\n"), output.size() - 2) << "exactly one line";
        }
    }
}

} // namespace vorn
