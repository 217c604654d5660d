/*
 * Opens an existing file, holds a byte-range lock on it, and reads or rewrites the whole file
 * through that same handle. lock() has to succeed first: readAll() and writeAll() return false
 * without a handle, and unlock() or the destructor ends the hold. The methods exist twice, on
 * Win32 handles and on POSIX descriptors, with the lock range in common. A failed lock() leaves
 * its reason in busy_ and error_.
 */
#include "filelock.h"

#include <QDeadlineTimer>
#include <QThread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
// The range ends at byte 1 999 999 999, which still fits a signed 32-bit offset. Locking beyond
// the end of a file is allowed and does not make it grow.
constexpr qint64 kLockStart = 1000000000;
constexpr qint64 kLockLength = 1000000000;
} // namespace

FileLock::~FileLock()
{
    unlock();
}

#ifdef _WIN32

bool FileLock::locked() const
{
    return handle_ != nullptr;
}

bool FileLock::lock(const QString& path, Mode mode, int waitMs)
{
    // Reusing the object gives up its former lock first, even when the new attempt then fails.
    unlock();
    busy_ = false;
    error_.clear();
    const DWORD access = GENERIC_READ | (mode == Exclusive ? GENERIC_WRITE : 0);
    // Peers may open the file for reading and writing meanwhile; the range lock alone does the
    // excluding. A missing file is an error and is not created.
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error_ = mode == Exclusive ? QStringLiteral("файл %1 не открывается для записи").arg(path)
                                   : QStringLiteral("файл %1 не открывается").arg(path);
        return false;
    }
    QDeadlineTimer deadline(waitMs);
    // Polls about every 20 ms and tries at least once, even with a wait of 0. A wait of 50 means
    // tries near 0, 20, 40 and 60 ms, so it can overrun slightly.
    for (;;) {
        OVERLAPPED o{};
        o.Offset = DWORD(kLockStart & 0xffffffff);
        o.OffsetHigh = DWORD(kLockStart >> 32);
        const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (mode == Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
        if (LockFileEx(h, flags, 0, DWORD(kLockLength & 0xffffffff), DWORD(kLockLength >> 32), &o)) break;
        if (deadline.hasExpired()) {
            CloseHandle(h);
            busy_ = true;
            error_ = QStringLiteral("файл %1 занят другим рабочим местом").arg(path);
            return false;
        }
        QThread::msleep(20);
    }
    // Set only once the lock is held, so a non-null handle means locked.
    handle_ = h;
    return true;
}

void FileLock::unlock()
{
    if (!handle_) return;
    // UnlockFileEx must name exactly the range that was locked.
    OVERLAPPED o{};
    o.Offset = DWORD(kLockStart & 0xffffffff);
    o.OffsetHigh = DWORD(kLockStart >> 32);
    UnlockFileEx(static_cast<HANDLE>(handle_), 0, DWORD(kLockLength & 0xffffffff), DWORD(kLockLength >> 32), &o);
    CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

bool FileLock::readAll(QByteArray* out)
{
    HANDLE h = static_cast<HANDLE>(handle_);
    LARGE_INTEGER size{};
    // Files above 1 GiB are refused before any memory is taken for them.
    if (!h || !GetFileSizeEx(h, &size) || size.QuadPart > (qint64(1) << 30)) return false;
    out->resize(qsizetype(size.QuadPart));
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN)) return false;
    qsizetype done = 0;
    while (done < out->size()) {
        DWORD got = 0;
        // One call may return fewer bytes than asked. Zero bytes means the file became shorter
        // than the size just read.
        if (!ReadFile(h, out->data() + done, DWORD(out->size() - done), &got, nullptr) || got == 0) return false;
        done += got;
    }
    return true;
}

bool FileLock::writeAll(const QByteArray& bytes)
{
    HANDLE h = static_cast<HANDLE>(handle_);
    LARGE_INTEGER zero{};
    if (!h || !SetFilePointerEx(h, zero, nullptr, FILE_BEGIN)) return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        if (!WriteFile(h, bytes.constData() + done, DWORD(bytes.size() - done), &put, nullptr) || put == 0) return false;
        done += put;
    }
    // SetEndOfFile cuts at the current position, just after the last byte written, so it has to
    // follow the loop. Empty input leaves the position at 0 and empties the file.
    return SetEndOfFile(h) && FlushFileBuffers(h);
}

#else

namespace {
// Open-file-description locks where the system has them, process locks otherwise.
#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
#else
// These locks belong to the process: two FileLock objects in one program do not exclude each
// other, and closing any descriptor of the file drops them.
constexpr int kSetLock = F_SETLK;
#endif

bool setLock(int fd, short type)
{
    struct flock l;
    std::memset(&l, 0, sizeof l);
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = off_t(kLockStart);
    l.l_len = off_t(kLockLength);
    // Open-file-description locks are refused with EINVAL unless l_pid is 0.
    l.l_pid = 0;
    return fcntl(fd, kSetLock, &l) == 0;
}
} // namespace

bool FileLock::locked() const
{
    return fd_ >= 0;
}

bool FileLock::lock(const QString& path, Mode mode, int waitMs)
{
    unlock();
    busy_ = false;
    error_.clear();
    const QByteArray name = path.toLocal8Bit();
    // A write lock needs a descriptor open for writing, hence O_RDWR. O_CLOEXEC keeps started
    // programs from inheriting the descriptor, and the lock with it.
    const int fd = ::open(name.constData(), (mode == Exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT) error_ = QStringLiteral("файл %1 не найден").arg(path);
        else if (mode == Exclusive)
            error_ = QStringLiteral("файл %1 не открывается для записи (%2)").arg(path, QString::fromLocal8Bit(std::strerror(e)));
        else error_ = QStringLiteral("файл %1 не открывается (%2)").arg(path, QString::fromLocal8Bit(std::strerror(e)));
        return false;
    }
    QDeadlineTimer deadline(waitMs);
    const short type = mode == Exclusive ? F_WRLCK : F_RDLCK;
    while (!setLock(fd, type)) {
        // EAGAIN and EACCES both mean that another holder has the range, and EINTR is worth a
        // retry; other errors end the wait at once.
        if ((errno != EAGAIN && errno != EACCES && errno != EINTR) || deadline.hasExpired()) {
            const bool held = errno == EAGAIN || errno == EACCES || errno == EINTR;
            ::close(fd);
            busy_ = held;
            error_ = held ? QStringLiteral("файл %1 занят другим рабочим местом").arg(path)
                          : QStringLiteral("файл %1 не блокируется (%2)").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        QThread::msleep(20);
    }
    fd_ = fd;
    return true;
}

void FileLock::unlock()
{
    if (fd_ < 0) return;
    setLock(fd_, F_UNLCK);
    ::close(fd_);
    fd_ = -1;
}

bool FileLock::readAll(QByteArray* out)
{
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0 || st.st_size > (off_t(1) << 30)) return false;
    out->resize(qsizetype(st.st_size));
    qsizetype done = 0;
    while (done < out->size()) {
        // pread takes its offset explicitly, so no seek is needed before a repeated read.
        const ssize_t got = ::pread(fd_, out->data() + done, size_t(out->size() - done), off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += got;
    }
    return true;
}

bool FileLock::writeAll(const QByteArray& bytes)
{
    if (fd_ < 0) return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(fd_, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += put;
    }
    // Replacing 100 bytes with 60 leaves 40 old ones at the end until this cut. Success is
    // reported only after fsync.
    return ::ftruncate(fd_, off_t(bytes.size())) == 0 && ::fsync(fd_) == 0;
}

#endif

} // namespace platform
