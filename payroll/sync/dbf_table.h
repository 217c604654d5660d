#pragma once
// The payroll program's dBase tables as this program reads and writes them.
//
// A table is read whole into memory (the payroll tables are small), edited
// there through shapelib's DBF routines, and written back whole, in place.
// DbfWork holds the tables of one operation: it locks each file for the
// operation's whole length, keeps the bytes it found, and puts them back when
// the operation fails after it wrote, so a table is never left half-written.
//
// No index file is written: the payroll program's NLS index is in a format
// this program does not maintain, and the payroll program must rebuild its
// indexes after an exchange.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include "core/db/session.h"
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace payroll::sync {

// A failure of the payroll tables; `text` is what the user reads. The
// windows' handlers show it and roll back like any failure of the data layer.
class DbfError : public db::Error {
public:
    explicit DbfError(const QString& text) : db::Error(text) {}
};

struct DbfField {
    QByteArray name; // as in the file, upper case
    char type = 'C'; // C, N, F, D, L
    int width = 0;
    int decimals = 0;
};

// One table in memory.
class DbfTable {
public:
    // Reads a table from its bytes; throws DbfError naming `label` when the
    // bytes are no dBase table. `label` names the table in messages.
    DbfTable(const QByteArray& bytes, const QString& label);
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    QString label() const { return label_; }
    int count() const;
    bool deleted(int row) const;
    int fieldCount() const;
    // -1 when the table has no such field.
    int field(const char* name) const;
    // The field's number; throws DbfError when the table lacks it.
    int need(const char* name) const;
    DbfField info(int f) const;

    // Values of row `row` (0-based). Text is trimmed; an empty date is invalid.
    QString text(int row, int f) const;
    double number(int row, int f) const;
    QDate date(int row, int f) const;
    bool logical(int row, int f) const;

    // Text is cut to the field's width in the table's code page.
    void setText(int row, int f, const QString& v);
    void setNumber(int row, int f, double v);
    void setDate(int row, int f, const QDate& v); // invalid: empty
    void setLogical(int row, int f, bool v);
    void markDeleted(int row);
    // A new blank row; its number.
    int append();

    // Largest value of a numeric field among live rows (0 for none).
    double maxOf(int f) const;
    // Last live row whose numeric field equals `v`, or -1.
    int find(int f, double v) const;

    bool changed() const { return changed_; }
    // The table's bytes as they now stand.
    QByteArray bytes();

private:
    void check(bool ok, int row, int f) const;
    QString label_;
    QByteArray data_;
    void* handle_ = nullptr; // DBFHandle
    QByteArray codec_;
    bool changed_ = false;
};

// What an operation stored in the main database about the records it wrote
// (table, id, column, value); a journal keeps it so that a later opener can
// tell whether the main database committed. Only the link columns of the
// exchange are accepted (kart.nls, dog.nls, tabel.idn1 … idn6).
struct DbLink {
    QString table, column;
    double id = 0, value = 0;
};
// Are all `links` stored in the main database (committed by their writer)?
using LinkCheck = std::function<bool(const QList<DbLink>& links)>;

// The tables of one operation, locked from their opening to the end of the work.
//
// A table is written with a journal beside it (<file>.tsk-undo: the bytes it
// had, the bytes written and their digest, the operation's links, and
// "writing" until the table write is on disk, "complete" after). done()
// removes it once the main database committed. A workstation that dies
// between writing the tables and its commit leaves the journal behind; the
// next writer of that table finds it, asks the main database whether the
// links were committed, and if not puts the old bytes back (unless the
// payroll program has written the table since). A table cut short in its
// write (the journal still "writing", or no table any more) gets the old
// bytes when the links are not committed and the new ones when they are;
// the journal stays while the table is unreadable. A writer without a link
// check refuses a table that has another's journal.
class DbfWork {
public:
    // `waitMs`: how long to wait for a table that another workstation holds.
    explicit DbfWork(const QString& folder, int waitMs = 10000, LinkCheck check = {});
    // Without flush()ed and done(): whatever was written goes back.
    ~DbfWork();
    DbfWork(const DbfWork&) = delete;
    DbfWork& operator=(const DbfWork&) = delete;

    // Opens a table for writing (locked against every other writer) or for
    // reading (a shared lock). Throws DbfError when the file is missing,
    // cannot be written, stays locked or is no dBase table. Tables are locked
    // in the order they are opened: every operation opens them in one order.
    DbfTable& write(const QString& fileName);
    DbfTable& read(const QString& fileName);
    bool exists(const QString& fileName) const;

    // The main database's links of what this operation wrote.
    void addLink(const QString& table, double id, const QString& column, double value);
    // Writes every changed table to its file; a failure puts back what was
    // already written and throws.
    void flush();
    // Puts back every table written so far.
    void undo();
    // The operation is complete (the main database committed): what was
    // flushed stays, and its journals go.
    void done();
    // Tests only: the workstation dies here (locks go, journals and written
    // tables stay as they are).
    void abandon();

private:
    struct Open;
    DbfTable& openTable(const QString& fileName, bool forWrite);
    void recover(Open& t);
    void dropJournals();
    QString folder_;
    int waitMs_;
    LinkCheck check_;
    QList<DbLink> links_;
    std::vector<std::unique_ptr<Open>> tables_;
    bool done_ = false;
};

// The path of a file of the payroll folder, matched without regard to case
// (the payroll program names them "kart.DBF", "config2.dbf", ...); empty
// when the folder has no such file.
QString FolderFile(const QString& folder, const QString& fileName);

// Tests only: runs after the tables were written, before the main database
// commits; answering true makes the workstation die there (as abandon()).
void SetAfterFlush(std::function<bool()> hook);

// Tests only: makes the write of a table file fail as a full disk would
// (nullptr: writes work again).
void SetWriteFailure(std::function<bool(const QString& fileName)> fail);

} // namespace payroll::sync
