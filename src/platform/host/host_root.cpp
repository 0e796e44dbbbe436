// The stand-ins' files under the host root, made and opened without
// following links.
//
// A host root may be reused or shared, so anything may already stand at a
// stand-in's path: a symbolic link to a file elsewhere, a folder, a pipe, a
// second name (hard link) of a file elsewhere. Every path is therefore walked
// from a descriptor of the root one folder at a time, each opened with
// O_NOFOLLOW, and the last entry is opened with O_NOFOLLOW as well; ".." is
// refused. An entry of the wrong kind is refused with a log line and left as
// it is, so that nothing is ever written outside the root. The root itself is
// the user's choice and may be a link.
#include "host_device.h"
#include "platform_path.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a descriptor when it leaves the scope.
class FD {
public:
    explicit FD(int nFd = -1) : m_nFd(nFd) {}
    FD(const FD &) = delete;
    FD &operator=(const FD &) = delete;
    ~FD()
    {
        if (m_nFd >= 0) {
            ::close(m_nFd);
        }
    }
    int nGet() const { return m_nFd; }
    int nRelease()
    {
        const int nFd = m_nFd;
        m_nFd = -1;
        return nFd;
    }
    void vReset(int nFd)
    {
        if (m_nFd >= 0) {
            ::close(m_nFd);
        }
        m_nFd = nFd;
    }

private:
    int m_nFd;
};

int s_nFail(int nErrno)
{
    errno = nErrno;
    return -1;
}

// The root's folder, made (with its parents) when bMake and missing.
int s_nOpenRoot(const std::string &sRoot, bool bMake)
{
    int nFd = ::open(sRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFd >= 0 || errno != ENOENT || !bMake) {
        return nFd;
    }
    for (std::size_t pos = sRoot.find('/', 1); pos != std::string::npos; pos = sRoot.find('/', pos + 1)) {
        ::mkdir(sRoot.substr(0, pos).c_str(), 0755);
    }
    ::mkdir(sRoot.c_str(), 0755);
    return ::open(sRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The parts of sHostPath below the root ("dev", "fb0"); FALSE (logged) for
// a path outside the root or one that climbs out of it.
bool s_bParts(const std::string &sHostPath, std::vector<std::string> &vParts)
{
    const std::string sRoot = PLATFORM_pcHostRoot();
    if (sRoot.empty() || sHostPath.compare(0, sRoot.size(), sRoot) != 0 || sHostPath.size() <= sRoot.size() + 1 ||
        sHostPath[sRoot.size()] != '/') {
        HOST_vLog("host root: %s is not under the host root %s: refused", sHostPath.c_str(), sRoot.c_str());
        return false;
    }
    std::size_t uStart = sRoot.size() + 1;
    while (uStart <= sHostPath.size()) {
        std::size_t uEnd = sHostPath.find('/', uStart);
        if (uEnd == std::string::npos) {
            uEnd = sHostPath.size();
        }
        const std::string sPart = sHostPath.substr(uStart, uEnd - uStart);
        if (sPart == "..") {
            HOST_vLog("host root: %s climbs out of the root: refused", sHostPath.c_str());
            return false;
        }
        if (!sPart.empty() && sPart != ".") {
            vParts.push_back(sPart);
        }
        uStart = uEnd + 1;
    }
    return !vParts.empty();
}

// Logs why the entry sName of folder nDir (sPath under the root) was
// refused, when it is there and of a kind the stand-in cannot use; a missing
// entry or a plain failure is told by the caller's result alone.
void s_vLogRefusal(int nDir, const std::string &sName, const std::string &sPath, bool bWantFolder)
{
    struct stat st;
    if (::fstatat(nDir, sName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return;
    }
    const char *pcWhy = nullptr;
    if (S_ISLNK(st.st_mode)) {
        pcWhy = "is a symbolic link";
    } else if (bWantFolder && !S_ISDIR(st.st_mode)) {
        pcWhy = "is not a folder";
    } else if (!bWantFolder && !S_ISREG(st.st_mode)) {
        pcWhy = "is not a plain file";
    } else if (!bWantFolder && st.st_nlink > 1) {
        pcWhy = "has another name (a hard link)";
    } else {
        return;
    }
    HOST_vLog("host root: %s %s: refused (stand-ins are never reached through links or entries of another kind)",
              sPath.c_str(), pcWhy);
}

} // namespace

int HOST_nOpenParent(const std::string &sHostPath, bool bMake, std::string *psName)
{
    std::vector<std::string> vParts;
    if (!s_bParts(sHostPath, vParts)) {
        return s_nFail(EXDEV);
    }
    std::string sPath = PLATFORM_pcHostRoot();
    FD dir(s_nOpenRoot(sPath, bMake));
    if (dir.nGet() < 0) {
        return -1;
    }
    for (std::size_t i = 0; i + 1 < vParts.size(); ++i) {
        sPath += "/" + vParts[i];
        if (bMake && ::mkdirat(dir.nGet(), vParts[i].c_str(), 0755) != 0 && errno != EEXIST) {
            return -1;
        }
        const int nNext = ::openat(dir.nGet(), vParts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (nNext < 0) {
            const int nErrno = errno;
            s_vLogRefusal(dir.nGet(), vParts[i], sPath, true);
            return s_nFail(nErrno);
        }
        dir.vReset(nNext);
    }
    *psName = vParts.back();
    return dir.nRelease();
}

int HOST_nOpenBeneath(const std::string &sHostPath, int nFlags, bool bMakeParents)
{
    std::string sName;
    FD dir(HOST_nOpenParent(sHostPath, bMakeParents, &sName));
    if (dir.nGet() < 0) {
        return -1;
    }
    // Not emptied before it is known to be a plain file of the root, and not
    // blocked on a pipe that stands in its place.
    const bool bFolder = (nFlags & O_DIRECTORY) != 0;
    FD file(::openat(dir.nGet(), sName.c_str(), (nFlags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (file.nGet() < 0) {
        const int nErrno = errno;
        s_vLogRefusal(dir.nGet(), sName, sHostPath, bFolder);
        return s_nFail(nErrno);
    }
    struct stat st;
    if (::fstat(file.nGet(), &st) != 0) {
        return -1;
    }
    const bool bWrites = (nFlags & O_ACCMODE) != O_RDONLY;
    const int nErrno = bFolder ? 0 : !S_ISREG(st.st_mode) ? EPERM : (bWrites && st.st_nlink > 1) ? EMLINK : 0;
    if (nErrno != 0) {
        s_vLogRefusal(dir.nGet(), sName, sHostPath, false);
        return s_nFail(nErrno);
    }
    if ((nFlags & O_TRUNC) != 0 && bWrites && ::ftruncate(file.nGet(), 0) != 0) {
        return -1;
    }
    if ((nFlags & O_NONBLOCK) == 0 &&
        ::fcntl(file.nGet(), F_SETFL, ::fcntl(file.nGet(), F_GETFL) & ~O_NONBLOCK) != 0) {
        return -1;
    }
    return file.nRelease();
}

bool HOST_bWriteFile(const std::string &sHostPath, const std::string &sText)
{
    FD file(HOST_nOpenBeneath(sHostPath, O_WRONLY | O_CREAT | O_TRUNC, true));
    if (file.nGet() < 0) {
        return false;
    }
    std::size_t uDone = 0;
    while (uDone < sText.size()) {
        const ssize_t n = ::write(file.nGet(), sText.data() + uDone, sText.size() - uDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        uDone += static_cast<std::size_t>(n);
    }
    return ::close(file.nRelease()) == 0;
}

bool HOST_bCreateNodeFile(const std::string &sHostPath, const char *pcWhat)
{
    return HOST_bWriteFile(sHostPath, std::string("simulated ") + pcWhat + "; the unit's control channel drives it\n");
}

int HOST_nOpenNodeFile(const std::string &sHostPath)
{
    return HOST_nOpenBeneath(sHostPath, O_RDONLY, false);
}

bool HOST_bMakeLink(const std::string &sHostPath, const char *pcTarget)
{
    std::string sName;
    FD dir(HOST_nOpenParent(sHostPath, true, &sName));
    if (dir.nGet() < 0) {
        return false;
    }
    struct stat st;
    if (::fstatat(dir.nGet(), sName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            HOST_vLog("host root: %s is not a symbolic link: refused (left as it is)", sHostPath.c_str());
            return false;
        }
        // A link of an earlier unit: removing it touches nothing it points to.
        if (::unlinkat(dir.nGet(), sName.c_str(), 0) != 0) {
            return false;
        }
    }
    return ::symlinkat(pcTarget, dir.nGet(), sName.c_str()) == 0;
}

bool HOST_bEntryExists(const std::string &sHostPath)
{
    std::string sName;
    FD dir(HOST_nOpenParent(sHostPath, false, &sName));
    struct stat st;
    return dir.nGet() >= 0 && ::fstatat(dir.nGet(), sName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int PLATFORM_nOpenFile(const char *pcPath, int nFlags)
{
    char acPath[PLATFORM_MAX_PATH];
    if (PLATFORM_bMapPath(pcPath, acPath, sizeof acPath) == FALSE) {
        errno = pcPath == nullptr ? EFAULT : ENAMETOOLONG;
        return -1;
    }
    if (pcPath[0] != '/' || PLATFORM_pcHostRoot()[0] == '\0') {
        // No host root (a tool, a test of its own files): the path as given.
        return ::open(acPath, nFlags | O_CLOEXEC, 0644);
    }
    return HOST_nOpenBeneath(acPath, nFlags, false);
}
