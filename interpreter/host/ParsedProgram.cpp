#include "host/ParsedProgram.h"

#include <algorithm>

namespace vorn {

ParsedProgram::ParsedProgram(std::string_view text, std::string fileName, std::string includeDirectory,
                             OutputStream* errors)
    : parser(Lexer{std::string(text), std::move(fileName)}, context) {
    parser.setErrorStream(errors);
    parser.setIncludeDirectory(std::move(includeDirectory));
    main = parser.parseProgram();
    parser.setErrorStream(nullptr); // the stream may close before the program goes
}

bool ParsedProgram::includesFiles() const {
    // The parser records each included file as the global name "#include <path>".
    return std::any_of(context.globalNameSet.begin(), context.globalNameSet.end(),
                       [](const std::string& name) { return name.starts_with("#include "); });
}

} // namespace vorn
