#pragma once
// A lock on a shared file that other workstations' programs see, and the
// file's bytes read and written in place through the same handle.
//
// The lock takes the byte range that dBase programs of the Clipper family
// lock for a whole table (from offset 1 000 000 000, one billion bytes long),
// far past the data: a peer that locks a record or the table in that
// convention waits for us and we for it, while plain reads of the data go on.
// On Linux the lock belongs to the open file (not to the process), so two
// handles in one program exclude each other as two workstations do.

#include <QByteArray>
#include <QString>

namespace platform {

class FileLock {
public:
    enum Mode { Shared, Exclusive };
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens `path` (for writing too when Exclusive) and takes the lock,
    // waiting at most `waitMs`. False with error() when the file is missing,
    // cannot be opened that way, or stays locked by someone else.
    bool lock(const QString& path, Mode mode, int waitMs);
    void unlock();
    bool locked() const;
    // The file was there but another holder kept the lock all the time.
    bool busy() const { return busy_; }
    QString error() const { return error_; }

    // The whole file, read through the locked handle.
    bool readAll(QByteArray* out);
    // Replaces the file's contents in place (same file, so that a peer's open
    // handle stays valid) and flushes them to disk.
    bool writeAll(const QByteArray& bytes);

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    bool busy_ = false;
    QString error_;
};

} // namespace platform
