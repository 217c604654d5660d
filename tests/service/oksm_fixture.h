#pragma once
// Small country tables written with shapelib's own writer, the way a dBase
// program leaves them: KOD N(3,0) and NAIM C(45) in a code page of choice.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringEncoder>

#include <shapefil.h>

namespace testing {

struct OksmRow {
    QString kod; // as the field holds it ("" = empty)
    QString name;
    bool deleted = false;
};

// Writes `rows` to `path`; `ldid` 201 is Windows-1251, 38 the DOS Russian code page.
inline bool WriteOksm(const QString& path, const QList<OksmRow>& rows, int ldid = 201,
                      const char* kodField = "KOD", const char* nameField = "NAIM")
{
    const QByteArray cp = "LDID/" + QByteArray::number(ldid);
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), cp.constData());
    if (!h) return false;
    const int kod = DBFAddField(h, kodField, FTInteger, 3, 0);
    const int naim = DBFAddField(h, nameField, FTString, 45, 0);
    if (kod < 0 || naim < 0) {
        DBFClose(h);
        return false;
    }
    QStringEncoder enc(ldid == 38 ? "IBM866" : "windows-1251");
    for (int i = 0; i < rows.size(); ++i) {
        const OksmRow& r = rows.at(i);
        // a number field takes the raw text, so that a bad code can be written too
        QByteArray k = r.kod.toLatin1();
        if (!DBFWriteAttributeDirectly(h, i, kod, k.data())) {
            DBFClose(h);
            return false;
        }
        const QByteArray n = enc.encode(r.name);
        DBFWriteStringAttribute(h, i, naim, n.constData());
        if (r.deleted) DBFMarkRecordDeleted(h, i, 1);
    }
    DBFClose(h);
    return true;
}

inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testing
