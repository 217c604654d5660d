#pragma once
// The stock ledger: operations (oper), batches (obrt), movement lines (obrt2)
// and the balance rows per batch and warehouse (foi), derived by SetOi.

#include <QList>
#include <QString>
#include <functional>

namespace db { class Session; }

namespace warehouse {

struct Query; // queries.h

// Operation types, as oper.ttype and obrt2.ttype hold them.
enum OperType { Receipt = 1, WriteOff = 2, Transfer = 3, Sale = 4 };

// The journal's type selector: positions 0..4 -> (ttype, ttype2).
struct TypeSel {
    int ttype;
    int ttype2;
};
TypeSel TypeOfPosition(int position);
QString TypeSelectorCaption(int position);

// Recomputes the balance rows and the derived columns of one batch from its
// lines, and commits. Reads only the lines of that batch; every warehouse
// that has movements gets its row.
void SetOi(db::Session& s, double idobrt);
// The same without the commit, for a change that touches several batches and
// must reach the database whole.
void RecountBatch(db::Session& s, double idobrt);
// The same for every batch that has a line in the operation, in one
// statement, with one commit: the operation's lines and their balances are
// committed together.
void SetOiOfOperation(db::Session& s, double idoper);
// The same for every batch at once, for a ledger loaded in bulk.
void SetOiAll(db::Session& s);

// The operation's prevailing warehouse on the [+] side (1) or the [-] side (2):
// the warehouse named by most of its goods lines (services do not count);
// on equal counts the larger id wins; 0 when there are no such lines.
double FGetIdSklad2(db::Session& s, int side, double idoper);

// Trimmed names, or "*не найдено*" unless exactly one row matches.
QString FGetNameSklad(db::Session& s, double idsklad);
QString FGetNameOplata(db::Session& s, double idoplata);

// Deleting an operation: only while it holds no batches and no lines, and
// no payment records (oboplata.idoper) name it; the refusal lists those
// records (date, amount, payment kind). Returns the refusal text, or an
// empty string when it may be deleted.
QString CheckDeleteOperation(db::Session& s, double idoper);
// Deletes the operation and commits; refuses (returning the text of
// CheckDeleteOperation, nothing written) while that check refuses.
QString DeleteOperation(db::Session& s, double idoper);

// Deleting a batch entered by hand on the goods cards page.
QString CheckDeleteBatch(db::Session& s, double idobrt);
void DeleteBatch(db::Session& s, double idobrt);
// A new hand-made batch (no receipt operation); returns its id. Not committed.
double AddBatch(db::Session& s);

// The first column of every row of a statement (the journal's ids), read to
// the end; a failed read throws db::Error (never a shorter list).
QList<double> ReadOperationIds(db::Session& s, const Query& q);

// Sets every listed operation's warehouses to its prevailing ones, in order,
// reporting progress 0..100; commits at the end.
void BindWarehouses(db::Session& s, const QList<double>& idopers, const std::function<void(int)>& progress);

} // namespace warehouse

namespace warehouse {
// A new operation of the type at the journal's selector position (0..3): today,
// the default payment kind of receipts or sales, references and warehouses 0.
// Commits; returns its id.
double CreateOperation(db::Session& s, int typePosition, double receiptPayKind, double salePayKind);

// Warehouses for a filter list: id and trimmed name, by name.
struct NamedId {
    double id;
    QString name;
};
QList<NamedId> Warehouses(db::Session& s);
} // namespace warehouse
