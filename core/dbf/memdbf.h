#pragma once
// shapelib reads and writes a table through hooks; these serve one table from
// a buffer in memory, so that a table is read once (under its lock, where it
// is shared), checked as a whole and, when changed, written back whole; and a
// fuzz target can feed the readers any bytes.

#include <QByteArray>
#include <QString>

#include <shapefil.h>

namespace dbf {

// Why the header's own figures do not fit the bytes ("" when they do): a
// truncated or foreign file is named as such before the library reads it.
QString CheckHeader(const QByteArray& bytes);

// Opens the table held in `*bytes`, read-only or for writing (then every
// write through the handle changes `*bytes`, which must outlive the handle).
// nullptr when the library refuses it, with the library's message in *error.
DBFHandle OpenInMemory(QByteArray* bytes, bool writable, QString* error);
DBFHandle OpenInMemory(const QByteArray* bytes, QString* error);

// While one lives, the library's messages on this thread go into *into (the
// first one only).
class ErrorCapture {
public:
    explicit ErrorCapture(QString* into);
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

private:
    QString* previous_;
};

// The text codec of the table's language driver: DOS Russian (IBM866) when
// the table says so, Windows-1251 otherwise.
QByteArray CodecOf(DBFHandle h);

} // namespace dbf
