#include "platform/privatefolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace platform {

bool isPrivateFolder(const struct stat& st, uid_t user) {
    return S_ISDIR(st.st_mode) && st.st_uid == user && (st.st_mode & 077) == 0;
}

bool isPrivateFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && isPrivateFolder(st, ::geteuid());
}

std::string privateFolderIn(const std::string& base, const std::string& name, bool create) {
    if (base.empty()) return {};
    std::string folder = base.back() == '/' ? base : base + '/';
    folder += name + '-' + std::to_string(::geteuid());
    // mkdir makes nothing through a link at the name and fails when anything is there.
    if (create && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return isPrivateFolder(folder) ? folder : std::string();
}

bool writePrivateFile(const std::string& folder, const std::string& name, const void* data,
                      size_t size) {
    if (name.empty() || name.find('/') != std::string::npos || !isPrivateFolder(folder))
        return false;
    const std::string target = folder + '/' + name;
    std::string tmpl = target + ".tmpXXXXXX";
    std::vector<char> temp(tmpl.begin(), tmpl.end());
    temp.push_back('\0');
    // mkstemp creates the file itself (O_CREAT | O_EXCL, so never through a link) with 0600.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    size_t left = size;
    bool ok = ::fchmod(fd, 0600) == 0;
    while (ok && left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w < 0 && errno == EINTR) continue;
        ok = w > 0;
        if (ok) {
            p += w;
            left -= size_t(w);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // rename replaces whatever has the name, a link included, and never writes through one.
    ok = ok && ::rename(temp.data(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.data());
    return ok;
}

}  // namespace platform
