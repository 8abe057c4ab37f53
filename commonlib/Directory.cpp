// The listing behind dir_files: one text per entry of a folder (not descending), in the order the
// system lists them, "." and ".." left out:
//   <folder>/<name>|<size>|<access>|<creation>|<write>|<attributes>|dir or file
// Times are seconds since 1970; the creation time is the birth time where the file system records
// one, else the time of the last status change. The attribute bits use the Windows numbering: 16
// folder, 32 file, +1 when the owner cannot write, +2 when the name starts with ".".
#include "SystemText.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace vorn::commonlib {
namespace {

constexpr int kReadOnly = 1;
constexpr int kHidden = 2;
constexpr int kFolder = 16;
constexpr int kArchive = 32;

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

struct EntryFacts {
    long long size = 0;
    long long accessed = 0;
    long long created = 0;
    long long written = 0;
    bool folder = false;
    bool ownerCanWrite = true;
};

// Follows a symbolic link like the system's own listing; a dangling link is
// described as itself.
bool describe(int folder, const char* name, EntryFacts& facts) {
    struct statx status;
    if (statx(folder, name, 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0 &&
        statx(folder, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return false;
    facts.size = static_cast<long long>(status.stx_size);
    facts.accessed = status.stx_atime.tv_sec;
    facts.written = status.stx_mtime.tv_sec;
    facts.created = (status.stx_mask & STATX_BTIME) ? status.stx_btime.tv_sec : status.stx_ctime.tv_sec;
    facts.folder = S_ISDIR(status.stx_mode);
    facts.ownerCanWrite = (status.stx_mode & S_IWUSR) != 0;
    return true;
}

std::string entryText(const std::string& folderPath, const std::string& name, const EntryFacts& facts) {
    int attributes = facts.folder ? kFolder : kArchive;
    if (!facts.ownerCanWrite) attributes |= kReadOnly;
    if (name[0] == '.') attributes |= kHidden;
    std::string text = folderPath + "/" + name;
    for (long long number : {facts.size, facts.accessed, facts.created, facts.written}) {
        text += '|';
        text += std::to_string(number);
    }
    text += '|';
    text += std::to_string(attributes);
    text += facts.folder ? "|dir" : "|file";
    return text;
}

} // namespace

std::vector<std::string> listFolder(const std::string& path) {
    std::vector<std::string> entries;
    std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
    if (!dir) return entries;
    int folder = dirfd(dir.get());
    while (dirent* entry = readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        EntryFacts facts;
        if (!describe(folder, entry->d_name, facts)) continue;
        entries.push_back(entryText(path, name, facts));
    }
    return entries;
}

} // namespace vorn::commonlib
