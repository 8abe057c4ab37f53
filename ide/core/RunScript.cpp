/*
 * Builds the text of run.sh with every path in single quotes and writes it into a folder owned by
 * this user. privateRunFolder picks that folder, and writeRunScript creates the file with
 * owner-only execute rights. terminalCommand then chooses a terminal that runs it through bash.
 * Callers pass environment values and the executable test in, which keeps these functions free of
 * global lookups.
 */
#include "RunScript.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn::ide {

std::string shellQuote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string runScriptText(const std::string& workingFolder, const std::string& interpreter,
                          const std::string& scriptPath) {
    // "cd --" keeps a folder name that starts with "-" from being read as an option. The read
    // command waits silently for a single key.
    return "#!/bin/bash\n"
           "cd -- " + shellQuote(workingFolder) + "\n" +
           shellQuote(interpreter) + " " + shellQuote(scriptPath) + "\n"
           "read -r -s -n 1 -p 'Press any key to continue . . . '\n"
           "echo\n"
           "exit\n";
}

namespace {

bool isPrivateFolder(const std::string& path) {
    struct stat info {};
    // The folder must be given as an absolute path and be a real folder rather than a link, since
    // lstat does not follow links. It must also belong to the effective user, with no write access
    // for group or others.
    return !path.empty() && path.front() == '/' && lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

std::string privateRunFolder(const std::string& runtimeDir, const std::string& tempFolder) {
    if (isPrivateFolder(runtimeDir))
        return runtimeDir;
    // The folder is made at most once per process and reused while it still passes the check.
    static std::string madeFolder;
    if (!madeFolder.empty() && isPrivateFolder(madeFolder))
        return madeFolder;
    std::string pattern = (tempFolder.empty() ? std::string("/tmp") : tempFolder) + "/vorn-ide-XXXXXX";
    // mkdtemp replaces the XXXXXX in the writable buffer and creates the folder with mode 0700.
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    madeFolder = pattern;
    return madeFolder;
}

std::optional<std::string> writeRunScript(const std::string& folder, const std::string& text) {
    if (folder.empty())
        return std::nullopt;
    std::string path = folder + "/run.sh";
    // The earlier script is removed first, since O_EXCL makes open fail on any existing file.
    // ENOENT only means there was none.
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return std::nullopt;
    // O_EXCL and O_NOFOLLOW make open fail when a file or link has appeared at the path since the
    // unlink. Mode 0700 lets only the owner run the file.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0)
        return std::nullopt;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t count = write(fd, text.data() + done, text.size() - done);
        // A write interrupted by a signal is retried. A short write continues from the byte count,
        // and a count of 0 ends the loop as a failure rather than spinning.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            close(fd);
            return std::nullopt;
        }
        done += static_cast<size_t>(count);
    }
    // An error reported by close counts as a failed write.
    if (close(fd) != 0)
        return std::nullopt;
    return path;
}

std::vector<std::string> terminalCommand(const std::string& terminalVariable, const std::string& scriptPath,
                                         const std::function<bool(const std::string&)>& isExecutable) {
    // An empty $TERMINAL is skipped, and the candidates are tried in the order given.
    for (const std::string& candidate : {terminalVariable, std::string("x-terminal-emulator"), std::string("xterm")}) {
        if (!candidate.empty() && isExecutable(candidate))
            return {candidate, "-e", "/bin/bash", scriptPath};
    }
    return {};
}

} // namespace vorn::ide
