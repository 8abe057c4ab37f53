// VornLanguageServer: the language server protocol over standard input and
// output. Standard output carries the protocol alone; nothing else may write
// to it.
#include "MessageChannel.h"
#include "Server.h"

#include "platform/AllocatorTuning.h"
#include "platform/Stack.h"

#include <cstdio>

int main() {
    using namespace vorn;
    int exitCode = 1;
    // Each change parses the document anew: keep the memory of the last
    // parse for the next one.
    keepFreedMemoryForReuse(size_t(32) << 20);
    // The parser nests deeply on deeply nested text, as the interpreter's does.
    runWithLargeStack(kInterpreterStackBytes, [&] {
        lsp::MessageChannel channel(stdin, stdout);
        lsp::Server server(channel);
        exitCode = server.run();
    });
    return exitCode;
}
