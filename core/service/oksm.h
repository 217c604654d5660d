#pragma once
// The country classifier "oksm", a dBase table beside the program: KOD (the
// numeric country code) and NAIM (the name). The file is outside input: a
// damaged or foreign table is a message naming what is wrong, never a crash,
// and a row that cannot be stored refuses the whole table.

#include <QByteArray>
#include <QList>
#include <QString>

namespace tools {

struct Country {
    int kod = 0;
    QString name; // trimmed
};

struct OksmTable {
    QList<Country> rows; // in the file's order; deleted records left out
    QString error;       // empty when the table was read whole
    bool ok() const { return error.isEmpty(); }
};

// Largest file taken: the classifier is a few hundred rows.
inline constexpr qint64 kOksmMaxBytes = 16 * 1024 * 1024;

// Reads the table from the bytes of a .dbf file.
OksmTable ReadOksm(const QByteArray& dbf);
// The table's file in `folder` ("oksm.dbf", in whatever letter case); empty
// when there is none.
QString FindOksm(const QString& folder);
// Reads the file at `path`.
OksmTable ReadOksmFile(const QString& path);

} // namespace tools
