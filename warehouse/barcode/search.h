#pragma once
// Finding catalogue items by their code, as the barcode search window does.

#include <QList>
#include <QString>

namespace db { class Session; }

namespace barcode {

struct FoundItem {
    double id = -1;
    QString name;   // trimmed
    double stnds = 0;
    double cenar = 0;
    QString edizm;  // trimmed
    QString group;  // trimmed group name
};

// Items whose code (kod2) equals the trimmed text in upper case, with their
// group. An empty text finds nothing.
QList<FoundItem> FindByCode(db::Session& s, const QString& text);

} // namespace barcode
