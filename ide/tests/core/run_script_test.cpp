/*
 * Checks the POSIX launch path: shellQuote, the bash script that runScriptText builds,
 * writeRunScript placing it as run.sh in a folder, privateRunFolder choosing a folder only this
 * user can use, and terminalCommand picking a terminal. The script tests run the written script
 * with /bin/bash through std::system, with small sh programs in place of the interpreter.
 */
#include "core/FileBytes.h"
#include "core/RunScript.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn::ide {
namespace {

TEST(RunScript, ShellQuoting) {
    // Everything goes inside single quotes, and an embedded quote becomes '\''.
    EXPECT_EQ(shellQuote(""), "''");
    EXPECT_EQ(shellQuote("/a b/c.vn"), "'/a b/c.vn'");
    EXPECT_EQ(shellQuote("it's"), "'it'\\''s'");
}

TEST(RunScript, TextRunsTheInterpreterInTheWorkingFolderAndWaitsForAKey) {
    // The -- after cd keeps a folder whose name starts with - from being read as an option.
    EXPECT_EQ(runScriptText("/tmp", "/opt/vorn/Vorn", "/home/u/my file.vn"),
              "#!/bin/bash\n"
              "cd -- '/tmp'\n"
              "'/opt/vorn/Vorn' '/home/u/my file.vn'\n"
              "read -r -s -n 1 -p 'Press any key to continue . . . '\n"
              "echo\n"
              "exit\n");
}

// Runs the written script with bash; the stand-in interpreter, itself in a
// folder with an awkward name, records its working folder and each argument.
TEST(RunScript, AnyPathReachesTheInterpreterAsExactlyOneUnchangedArgument) {
    test::TempFolder folder;
    // The interpreter's folder name holds spaces, quotes and substitutions that must pass through
    // runScriptText unchanged.
    std::string tools = folder.file("bin $(x) 'q' \"d\" `b`");
    std::filesystem::create_directory(tools);
    std::string interpreter = tools + "/Vorn";
    std::string record = folder.file("record");
    // The program writes its working folder, its argument count and each argument in brackets to
    // record.
    ASSERT_TRUE(writeFileBytes(interpreter, "#!/bin/sh\n{ pwd; printf '%s\\n' \"$#\"; printf '[%s]\\n' \"$@\"; } > " +
                                                shellQuote(record) + "\n"));
    ASSERT_EQ(chmod(interpreter.c_str(), 0700), 0);

    // Each path is expected to arrive verbatim, including a newline, a tab, a leading - and shell
    // substitutions.
    const std::string paths[] = {
        "/home/u/my script.vn",
        "/x/it's \"quoted\".vn",
        "/x/$HOME $(touch pwned) `touch pwned2` ${IFS}.vn",
        "/x/\xE4\xB8\xAD\xE6\x96\x87 \xD6\xD0.vn",
        "/x/back\\slash;&|<>*?!~#%.vn",
        "/x/new\nline\ttab.vn",
        "-e.vn",
    };
    for (const std::string& path : paths) {
        auto script = writeRunScript(folder.path(), runScriptText(folder.path(), interpreter, path));
        ASSERT_TRUE(script);
        // Input from /dev/null lets the wait for a key end at once.
        std::string command = "/bin/bash " + shellQuote(*script) + " </dev/null >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << path;
        EXPECT_EQ(readFileBytes(record), folder.path() + "\n1\n[" + path + "]\n") << path;
    }
    // None of the embedded commands ran.
    EXPECT_FALSE(std::filesystem::exists(folder.file("pwned")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("pwned2")));
}

// The interpreter exits with 1 after an error; the window must stay until a
// key is pressed whatever the status. The script's input is a file whose open
// description the test shares, so its offset tells whether the key was read.
TEST(RunScript, TheScriptWaitsForAKeyWhateverTheInterpreterReturns) {
    test::TempFolder folder;
    std::string keys = folder.file("keys");
    ASSERT_TRUE(writeFileBytes(keys, "kk"));
    for (int status : {0, 1, 2, 127}) {
        std::string interpreter = folder.file("Vorn");
        ASSERT_TRUE(writeFileBytes(interpreter, "#!/bin/sh\nexit " + std::to_string(status) + "\n"));
        ASSERT_EQ(chmod(interpreter.c_str(), 0700), 0);
        auto script = writeRunScript(folder.path(), runScriptText(folder.path(), interpreter, "/x/a.vn"));
        ASSERT_TRUE(script);
        int input = open(keys.c_str(), O_RDONLY);
        ASSERT_GE(input, 0);
        ASSERT_LT(input, 10); // the shell's redirection takes one digit
        // <&N hands the script the test's own descriptor, so the read moves the shared offset.
        std::string command = "/bin/bash " + shellQuote(*script) + " <&" + std::to_string(input) + " >/dev/null 2>&1";
        // The script itself is expected to exit with 0 for each interpreter status.
        EXPECT_EQ(std::system(command.c_str()), 0) << status;
        EXPECT_EQ(lseek(input, 0, SEEK_CUR), 1) << status; // one key read, the next one left
        close(input);
    }
}

TEST(RunScript, TheScriptReplacesAnEarlierOneAndNeverFollowsALink) {
    test::TempFolder folder;
    std::string target = folder.file("target");
    ASSERT_TRUE(writeFileBytes(target, "keep"));
    // run.sh already exists as a link to target; writing must replace the link rather than write
    // through it.
    std::filesystem::create_symlink(target, folder.file("run.sh"));
    auto script = writeRunScript(folder.path(), "echo new\n");
    ASSERT_TRUE(script);
    EXPECT_EQ(*script, folder.file("run.sh"));
    EXPECT_FALSE(std::filesystem::is_symlink(*script));
    EXPECT_EQ(readFileBytes(*script), "echo new\n");
    EXPECT_EQ(readFileBytes(target), "keep");
    // An empty or missing folder yields no script.
    EXPECT_FALSE(writeRunScript("", "x"));
    EXPECT_FALSE(writeRunScript(folder.file("missing"), "x"));
}

TEST(RunScript, ThePrivateFolderBelongsToThisUserAlone) {
    test::TempFolder folder;
    // A runtime folder with mode 0700 is used as it is.
    chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(privateRunFolder(folder.path(), "/tmp"), folder.path());

    std::string shared = folder.file("shared");
    std::filesystem::create_directory(shared);
    chmod(shared.c_str(), 0777);
    // A world-writable, empty, relative or missing runtime folder is refused; a new 0700 folder
    // prefixed vorn-ide- is made in the second argument instead.
    for (const std::string& runtimeDir : {shared, std::string(), std::string("relative"), folder.file("none")}) {
        std::string made = privateRunFolder(runtimeDir, folder.path());
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made.rfind(folder.path() + "/vorn-ide-", 0), 0u) << made;
        struct stat info {};
        ASSERT_EQ(stat(made.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

TEST(RunScript, TheFirstTerminalFoundRunsTheScript) {
    // only builds a presence check that is true just for the listed names.
    auto only = [](std::initializer_list<const char*> names) {
        std::vector<std::string> present(names.begin(), names.end());
        return [present](const std::string& name) {
            return std::find(present.begin(), present.end(), name) != present.end();
        };
    };
    using Command = std::vector<std::string>;
    EXPECT_EQ(terminalCommand("kitty", "/r/run.sh", only({"kitty", "xterm"})),
              (Command{"kitty", "-e", "/bin/bash", "/r/run.sh"}));
    // A missing preferred terminal falls back, trying x-terminal-emulator before xterm.
    EXPECT_EQ(terminalCommand("gone", "/r/run.sh", only({"x-terminal-emulator", "xterm"})),
              (Command{"x-terminal-emulator", "-e", "/bin/bash", "/r/run.sh"}));
    EXPECT_EQ(terminalCommand("", "/r/run.sh", only({"xterm"})), (Command{"xterm", "-e", "/bin/bash", "/r/run.sh"}));
    // With no terminal found, the command is empty.
    EXPECT_EQ(terminalCommand("", "/r/run.sh", only({})), Command{});
}

} // namespace
} // namespace vorn::ide
