#pragma once
// The organisation tree: employers (org), their trade points (tt) and the
// trade points' divisions (pod), the lists of the employer windows and of the
// two pickers, and the paths ("employer/trade point/division") other windows
// show for a place.

#include "core/db/paged_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db { class Session; }

namespace personnel::orgtree {

struct Query {
    QString sql;
    QVariantList params;
};

// Every employer, by name.
Query ZaprosOrg();
// The trade points of an employer, and the divisions of a trade point, by id.
Query ZaprosTt(double idorg);
Query ZaprosPod(double idtt);

// New rows hold their id and parent only; their name comes from the window
// that edits them. Ids from the table's own generator. A trade point or a
// division holds its parent's row until the commit, so that no other
// workstation deletes the parent under it; a parent deleted meanwhile is
// refused as db::Error. Not committed.
double AddOrg(db::Session& s);
double AddTt(db::Session& s, double idorg);
double AddPod(db::Session& s, double idtt);

// Holds the division's row until the commit, for a writer about to name it
// (a contract, a timesheet row): a delete of the division on another
// workstation then waits for that commit and sees the new reference. False
// when there is no such division.
bool HoldDivision(db::Session& s, double idpod);

// The employer's trimmed name ("" when there is no such row).
QString ReadOrgName(db::Session& s, double id);
// Writes the name trimmed and its search twin. Not committed.
void WriteOrgName(db::Session& s, double id, const QString& name);

// Deletes a row nothing refers to (references.h): the row is held first
// and checked again, so a reference committed after the window's own check,
// or a child being added on another workstation, is refused with the
// reference's message (or as busy) as db::Error. Not committed.
void DeleteOrg(db::Session& s, double id);
void DeleteTt(db::Session& s, double id);
void DeletePod(db::Session& s, double id);

// The division picker's list: every division with its trade point and
// employer (columns orgname, ttname, podname, id), by the three names. A
// search text keeps rows where it occurs in any of the three search twins;
// a non-zero trade point or division keeps only that one.
Query ZaprosVyborPod(const QString& search, double idtt, double idpod);
// The branch picker: every trade point with its employer (name1 = employer,
// name2 = trade point, id = trade point).
Query ZaprosVyborTt(const QString& search);
// The division picker of one trade point (name1 = trade point, name2 =
// division, id = division).
Query ZaprosVyborTtPod(double idtt, const QString& search);

// The trimmed names joined by "/".
QString JoinPath(const QStringList& names);
// "employer/trade point/division" of a division; "" when there is none.
QString DivisionPath(db::Session& s, double idpod);
// "employer/trade point" of a trade point; "" when there is none.
QString TradePointPath(db::Session& s, double idtt);

// A read-only list over one of the statements above: the columns are the
// statement's fields named in `fields`, titled by `titles`, text trimmed.
class NamesModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    NamesModel(db::Session& s, QStringList fields, QStringList titles, QObject* parent = nullptr);
    void setTitles(const QStringList& titles);
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    double idAt(int row) const;
    QString text(int row, int column) const;

private:
    QStringList fields_;
    QStringList titles_;
};

} // namespace personnel::orgtree
