// The interpreter program: chooses the script (from the command line, or by
// asking on standard input), reads it, parses and runs it once, and exits with
// code 1 when the script could not be opened or an error line was printed to
// standard output (by the main run, a script thread or a generated run that
// writes there), 0 otherwise.
#include "builtins/Threads.h"
#include "eval/Interpreter.h"
#include "host/MainScript.h"
#include "parser/ProgramContext.h"
#include "platform/Environment.h"
#include "platform/ExecutablePath.h"
#include "platform/FileSystem.h"
#include "platform/OutputStream.h"
#include "platform/PathRules.h"
#include "platform/StandardInput.h"
#include "platform/Stack.h"
#include "values/Storage.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr size_t kPromptBuffer = 1024;
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;

// Asks for the script path; a path without a directory separator is taken
// relative to the interpreter's own folder.
std::string askForScript() {
    OutputStream& out = standardOutput();
    out.write(std::string("Vorn programming language version " VORN_VERSION " (") + kBannerPlatformWord + ")\n");
    out.write("A small dynamically typed scripting language.\n\n");
    out.write("You can run Vorn followed by your script file (Vorn myscript.vn)\n");
    out.write("Or input your script file here to run:\n");
    std::string line;
    if (!readStandardInputLine(line, kPromptBuffer)) return {};
    size_t lineFeed = line.find('\n');
    if (lineFeed != std::string::npos) line.resize(lineFeed);
    if (line.find(kPathSeparator) == std::string::npos) line = executableDirectory() + line;
    return line;
}

// The exit status of a finished run: failure once any error line reached
// standard output.
int runStatus() {
    return standardOutput().carriedErrorLine() ? kExitFailure : kExitSuccess;
}

int runScript(const std::string& path, std::vector<Value> args) {
    std::string text = readWholeFile(path);
    if (text.empty()) {
        standardOutput().write("cannot open file " + path + ".");
        waitForCharacter();
        return kExitFailure;
    }
    std::string directory = directoryOf(path);
    setMainScriptFolder(directory);

    ProgramContext context;
    Lexer lexer(std::move(text), path);
    Parser parser(std::move(lexer), context);
    parser.setIncludeDirectory(directory);
    Interpreter interpreter(parser);
    interpreter.setArgs(std::move(args));
    interpreter.run();
    // Threads still running use the program: the process ends here, with
    // every piece of output written so far and nothing freed under them.
    if (runningScriptThreads() > 0) {
        standardOutput().closeForExit();
        endProcessNow(runStatus());
    }
    return runStatus();
}

// Test builds ask, through the environment, to hear of storage that is still
// alive when the program ends: a reference-count leak that output cannot show.
void reportLiveStorage() {
    if (!std::getenv("VORN_CHECK_STORAGE")) return;
    size_t live = StorageRegistry::liveCount();
    if (live > 0) std::fprintf(stderr, "vorn: %zu container storages still alive at exit\n", live);
}

} // namespace
} // namespace vorn

int main(int argc, char** argv) {
    using namespace vorn;
    std::string path;
    std::vector<Value> args;
    if (argc > 1) {
        path = argv[1];
        for (int i = 1; i < argc; ++i) args.emplace_back(std::string_view(argv[i]));
    } else {
        path = askForScript();
        args.emplace_back(std::string_view(path));
    }
    int status = kExitSuccess;
    runWithLargeStack(kInterpreterStackBytes, [&] { status = runScript(path, std::move(args)); });
    standardOutput().flush();
    reportLiveStorage();
    return status;
}
