#include "host/MainScript.h"

namespace vorn {
namespace {

std::string& folderText() {
    static std::string* folder = new std::string; // never destroyed: threads may outlive main's exit
    return *folder;
}

} // namespace

void setMainScriptFolder(std::string folder) {
    folderText() = std::move(folder);
}

const std::string& mainScriptFolder() {
    return folderText();
}

} // namespace vorn
