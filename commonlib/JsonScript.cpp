// json_parse: a JSON document as script statements that rebuild it in the
// variable `root`, one statement per line:
//   {"a": [1, {"b": "x"}], "c": 2.5}  ->  root={};
//                                         root["a"]=[];
//                                         root["a"].resize(2);
//                                         root["a"][0]=1;
//                                         root["a"][1]={};
//                                         root["a"][1]["b"]="x";
//                                         root["c"]=2.5;
// Object members come in ascending byte order of their names. A document the
// reader rejects gives the reader's error messages instead.
//
// The text must read back as exactly the document's values, whatever bytes
// its strings hold, because scripts run it as code:
// - Strings: backslash, carriage return and line feed are written as \\, \r
//   and \n; a double quote as \". The script lexer lets \" stand for a quote
//   only when the backslash does not follow another backslash, so a quote
//   that follows a backslash of the string starts a new literal, joined with
//   +: "a\\" + "\"b" for the string a\"b. Other bytes stand as they are. A
//   NUL byte cannot stand in a literal: it is joined in as sprintf("%c",0),
//   the one-byte string holding it.
// - Numbers: integral values within the 32-bit range are written as integers;
//   every other number as a decimal fraction with a point and no exponent
//   (the lexer knows no exponent, and larger integer literals are clamped),
//   with the fewest digits that still read back as the same double.
#include "BlockIO.h"
#include "vorn_commonlib.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <json/json.h>
#include <memory>
#include <sstream>

namespace vorn::commonlib {
namespace {

constexpr double kIntMin = -2147483648.0;
constexpr double kIntMax = 2147483647.0;

// A value that the script text cannot hold.
struct Unwritable {
    std::string reason;
};

// A literal for `text`, which holds no NUL byte: one literal, or several
// joined with +.
std::string literalExpression(std::string_view text) {
    std::string out = "\"";
    bool afterBackslash = false;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '"':
            if (afterBackslash) out += "\"+\"";
            out += "\\\"";
            break;
        default: out += c; break;
        }
        afterBackslash = c == '\\';
    }
    out += '"';
    return out;
}

// The string as a script expression: its pieces between NUL bytes as
// literals, each NUL byte as the one-byte string sprintf makes of it.
std::string stringExpression(std::string_view text) {
    constexpr std::string_view kNul = "sprintf(\"%c\",0)";
    std::string out;
    for (;;) {
        size_t nul = text.find('\0');
        std::string_view piece = text.substr(0, nul);
        if (!piece.empty() || (out.empty() && nul == std::string_view::npos)) {
            if (!out.empty()) out += '+';
            out += literalExpression(piece);
        }
        if (nul == std::string_view::npos) return out;
        if (!out.empty()) out += '+';
        out += kNul;
        text.remove_prefix(nul + 1);
    }
}

std::string numberText(double value) {
    if (!std::isfinite(value)) throw Unwritable{"a number is out of the range of a double"};
    if (value == std::floor(value) && value >= kIntMin && value <= kIntMax) {
        long long integer = static_cast<long long>(value);
        // -2147483648 as a literal would be the clamped 2147483648, negated.
        return integer == static_cast<long long>(kIntMin) ? "(-2147483647-1)" : std::to_string(integer);
    }
    char digits[400]; // the longest fixed form of a double has 327 characters
    auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    std::string text(digits, written.ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

class ScriptWriter {
public:
    std::string text;

    void write(const Json::Value& value, const std::string& path) {
        switch (value.type()) {
        case Json::nullValue: line(path + "=null;"); return;
        case Json::intValue: line(path + "=" + numberText(static_cast<double>(value.asInt64())) + ";"); return;
        case Json::uintValue: line(path + "=" + numberText(static_cast<double>(value.asUInt64())) + ";"); return;
        case Json::realValue: line(path + "=" + numberText(value.asDouble()) + ";"); return;
        case Json::stringValue: line(path + "=" + stringExpression(value.asString()) + ";"); return;
        case Json::booleanValue: line(path + (value.asBool() ? "=true;" : "=false;")); return;
        case Json::arrayValue: writeArray(value, path); return;
        case Json::objectValue: writeObject(value, path); return;
        }
    }

private:
    void line(const std::string& statement) {
        if (!text.empty()) text += '\n';
        text += statement;
    }

    void writeArray(const Json::Value& value, const std::string& path) {
        line(path + "=[];");
        line(path + ".resize(" + std::to_string(value.size()) + ");");
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) write(value[i], path + "[" + std::to_string(i) + "]");
    }

    void writeObject(const Json::Value& value, const std::string& path) {
        line(path + "={};");
        std::vector<std::string> names = value.getMemberNames();
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) write(value[name], path + "[" + stringExpression(name) + "]");
    }
};

// The reader with comments allowed and any value at the top level. Unlike
// the configurable reader, it rejects trailing commas and a leading "+".
bool readDocument(std::string_view document, Json::Value& root, std::string& errors) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Features features = Json::Features::all();
    features.allowComments_ = true;
    features.strictRoot_ = false;
    Json::Reader reader(features);
#pragma GCC diagnostic pop
    if (reader.parse(document.data(), document.data() + document.size(), root, false)) return true;
    errors = reader.getFormattedErrorMessages();
    return false;
}

std::string documentToScript(std::string_view document) {
    Json::Value root;
    std::string errors;
    try {
        if (!readDocument(document, root, errors)) return errors;
    } catch (const Json::Exception& problem) { // nesting deeper than the reader allows
        return std::string("* ") + problem.what() + "\n";
    }
    ScriptWriter writer;
    try {
        writer.write(root, "root");
    } catch (const Unwritable& problem) {
        return "* " + problem.reason + "\n";
    }
    return writer.text;
}

} // namespace
} // namespace vorn::commonlib

using namespace vorn::commonlib;

extern "C" ParamBlock* json_parse(ParamBlock* arguments) {
    return guarded([&]() -> ParamBlock* {
        std::optional<std::string_view> document = singleTextInput(arguments);
        if (!document) return nullptr;
        return stringResult(documentToScript(*document));
    });
}
