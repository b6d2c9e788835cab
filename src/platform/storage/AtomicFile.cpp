/*
 * Reads whole files under a size limit and replaces files so that a reader sees either the old
 * content or the new, never a half-written mix. A write goes to a temporary file beside the
 * target, is flushed, and is then renamed over it; the directory is synced last so the rename
 * itself can survive a crash. Other helpers clear temporaries left by dead processes, move a file
 * aside under a free name and create directories.
 */
#include "platform/storage/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Call it right after the failing call, before close or unlink can change errno.
std::string errnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

void syncDirectory(const std::filesystem::path& dir)
{
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AtomicFile::ReadStatus AtomicFile::read(const std::filesystem::path& path, size_t maxBytes,
                                        std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    // Non-blocking, so a pipe put in the file's place cannot hang the read; files ignore it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return ReadStatus::Missing;
        error = errnoText("open");
        return ReadStatus::Failed;
    }
    struct stat st {};
    // Type and size come from the open descriptor, not the path, so they describe the very file
    // that is read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        error = errnoText("stat");
        ::close(fd);
        return ReadStatus::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return ReadStatus::Failed;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        error = "file of " + std::to_string(st.st_size) + " bytes is over the limit";
        ::close(fd);
        return ReadStatus::Failed;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errnoText("read");
            ::close(fd);
            out.clear();
            return ReadStatus::Failed;
        }
        // The file got shorter after its size was taken; the buffer is then cut to what was read
        // and the result is still Ok.
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    ::close(fd);
    return ReadStatus::Ok;
}

// Returns empty text on success, else the error. Every failure after the open removes the
// temporary, and the target stays untouched until the rename.
std::string AtomicFile::write(const std::filesystem::path& path, const uint8_t* data, size_t size, unsigned mode)
{
    // The pid keeps two processes on the same directory from sharing a temporary file.
    std::filesystem::path tmp = path;
    // The temporary sits in the target's directory because rename cannot cross file systems.
    tmp += ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return errnoText("open");
    ::fchmod(fd, mode);
    size_t done = 0;
    // One write call may take only part of the data, so the loop goes on from where it stopped.
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::string e = errnoText("write");
            ::close(fd);
            ::unlink(tmp.c_str());
            return e;
        }
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (::fsync(fd) != 0) {
        std::string e = errnoText("fsync");
        ::close(fd);
        ::unlink(tmp.c_str());
        return e;
    }
    if (::close(fd) != 0) {
        std::string e = errnoText("close");
        ::unlink(tmp.c_str());
        return e;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string e = errnoText("rename");
        ::unlink(tmp.c_str());
        return e;
    }
    syncDirectory(path.parent_path());
    return {};
}

size_t AtomicFile::removeStaleTemporaries(const std::filesystem::path& path)
{
    const std::string prefix = path.filename().string() + ".tmp";
    size_t removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
        // At most nine digits, so the number fits a long and a pid_t; anything else after the
        // prefix is not a name that write() makes.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Signal 0 only tests whether the process exists. Failing with an error other than ESRCH,
        // such as no permission, still means it may be alive. The pid > 0 test matters because
        // kill with 0 addresses the caller's own process group.
        const long pid = std::stol(digits);
        // A live writer's temporary is left alone; only those of gone processes are stale.
        if (pid == ::getpid() || (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)))
            continue;
        std::error_code rec;
        if (std::filesystem::remove(it->path(), rec))
            ++removed;
    }
    return removed;
}

// With suffix ".bad", "save" becomes "save.bad", then "save.bad.2" and so on up to ".999". The
// result is the new path, or an empty one when the rename fails or every name is taken.
std::filesystem::path AtomicFile::keepAside(const std::filesystem::path& path, const std::string& suffix)
{
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path target = path;
        target += suffix + (n == 1 ? std::string() : "." + std::to_string(n));
        std::error_code ec;
        if (std::filesystem::exists(target, ec))
            continue;
        if (::rename(path.c_str(), target.c_str()) == 0) {
            syncDirectory(path.parent_path());
            return target;
        }
        return {};
    }
    return {};
}

bool AtomicFile::ensureDirectory(const std::filesystem::path& dir, std::string& error)
{
    std::error_code ec;
    // A directory that already exists returns here, so its permissions stay as they are.
    if (std::filesystem::is_directory(dir, ec))
        return true;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    return true;
}

} // namespace platform
