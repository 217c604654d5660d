#pragma once
// Counterparties (post), the reference tests of the small directories kept by
// this family (warehouses, ownership kinds), and the organisation settings
// (config, config2).

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>

namespace db { class Session; }

namespace partners {

// A text column with its caption and the length of its field.
struct TextField {
    QString column;
    QString caption;
    int length;
};

// --- counterparties -------------------------------------------------------------

// The card's fields in screen order (every text column of post but the twins).
const QList<TextField>& CounterpartyFields();

// Texts by column name (trimmed).
using Texts = QMap<QString, QString>;

// The row's texts; empty when no row has this id.
Texts ReadCounterparty(db::Session& s, double id);
// Writes every field trimmed, with name2 and adres3 (the upper-case twins of
// the name and the actual address). Not committed. False when there is no row.
bool WriteCounterparty(db::Session& s, double id, const Texts& t);
// A bare row with a new id from deti; not committed. Returns the id.
double AddCounterparty(db::Session& s);
// Why the row may not be deleted ("" when it may): operations, batches and
// payment records that name it keep it.
QString CheckDeleteCounterparty(db::Session& s, double id);
void DeleteCounterparty(db::Session& s, double id);

struct Query {
    QString sql;
    QVariantList params;
};
// The directory's list: every row but the placeholder, filtered on name2 by
// the trimmed text in upper case, ordered by name.
Query ZaprosKagent(const QString& filter);

// --- warehouses and ownership kinds ---------------------------------------------

inline const char* const kHasReferences = "Удаление невозможно, есть ссылки на данную запись";
// A warehouse is kept while movement lines, operations, balances or
// inventories name it.
QString CheckDeleteSklad(db::Session& s, double id);
// An ownership kind is kept while batches name it.
QString CheckDeleteSobstv(db::Session& s, double id);

// --- organisation settings -----------------------------------------------------

// The text fields of the settings window in screen order.
const QList<TextField>& OrgTextFields();

struct OrgSettings {
    Texts text;             // by config2 column
    double numscet = 1;     // "№ Счета (заказ-наряда)"
    double numakt = 1;      // "№ Акта выполненных работ"
    double numscf = 1;      // "№ Сч.-ф (УПД)"
    bool openAll = false;   // opengruppa = 1
    double oplata1 = 0;     // default payment kind of receipts
    double oplata2 = 0;     // default payment kind of sales
};
OrgSettings ReadOrgSettings(db::Session& s);
// config.org and the config2 row in one statement each. Not committed.
void WriteOrgSettings(db::Session& s, const OrgSettings& o);

// Levels 4 and 5 read only.
bool ReadOnlyLevel();

} // namespace partners
