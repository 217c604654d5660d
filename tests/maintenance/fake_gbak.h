#pragma once
// A gbak of the test's own, put first on the search path while it lives: a
// shell script that behaves as gbak does when a disk fills up, a password is
// wrong, the server goes away, or that records how it was called.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace testing {

class FakeGbak {
public:
    // `body` runs with the arguments of the call; "$OUT" is the last one (the
    // file gbak writes). Without a body there is no gbak on the path at all.
    explicit FakeGbak(const QByteArray& body, bool present = true) : oldPath_(qgetenv("PATH"))
    {
        if (present) {
            QFile f(QDir(dir_.path()).filePath(QStringLiteral("gbak")));
            f.open(QIODevice::WriteOnly);
            f.write("#!/bin/sh\nfor OUT; do :; done\n" + body + "\n");
            f.close();
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("PATH", dir_.path().toLocal8Bit() + ":" + oldPath_);
        } else {
            qputenv("PATH", dir_.path().toLocal8Bit()); // nothing on it
        }
    }
    ~FakeGbak() { qputenv("PATH", oldPath_); }
    QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray oldPath_;
};

} // namespace testing
