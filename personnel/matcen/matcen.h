#pragma once
// Material values handed to employees: the directory of values (cen) and the
// issues (cenob) with their issue and return dates.

#include <QDate>
#include <QString>

namespace db { class Session; }

namespace personnel::matcen {

// Every value by name (columns id, name).
QString ZaprosCenSql();
// A new value holding only its id (generator cen). Not committed.
double AddCen(db::Session& s);
QString ReadCenName(db::Session& s, double id);
// name trimmed. Not committed.
void WriteCenName(db::Session& s, double id, const QString& name);
// Is the value issued to anybody (returned or not)?
bool CenInUse(db::Session& s, double id);
// "По данной материальной ценности имеются ссылки в карточке Сотрудников"
QString InUseText();
void DeleteCen(db::Session& s, double id);

// One issue of a value to an employee.
struct Issue {
    double idkart = 0, idcen = 0;
    QDate datvyd, datsdal;
    bool returned = false;
    QString name; // the value's name
};
// A new issue of the value to the employee, still with him (generator cen). Not committed.
double AddIssue(db::Session& s, double idkart, double idcen);
Issue ReadIssue(db::Session& s, double id);
// tclose, datvyd and datsdal (the empty date when none). Not committed.
void WriteIssue(db::Session& s, double id, const Issue& i);
void DeleteIssue(db::Session& s, double id);
// The employee's issues with the value names (id, name, tclose, datvyd, datsdal), by name.
QString ZaprosCenobSql();

} // namespace personnel::matcen
