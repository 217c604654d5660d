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

// The tables of one operation, locked from their opening to the end of the work.
class DbfWork {
public:
    // `waitMs`: how long to wait for a table that another workstation holds.
    explicit DbfWork(const QString& folder, int waitMs = 10000);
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

    // Writes every changed table to its file; a failure puts back what was
    // already written and throws.
    void flush();
    // Puts back every table written so far.
    void undo();
    // The operation is complete: what was flushed stays.
    void done() { done_ = true; }

private:
    struct Open;
    DbfTable& openTable(const QString& fileName, bool forWrite);
    QString folder_;
    int waitMs_;
    std::vector<std::unique_ptr<Open>> tables_;
    bool done_ = false;
};

// The path of a file of the payroll folder, matched without regard to case
// (the payroll program names them "kart.DBF", "config2.dbf", ...); empty
// when the folder has no such file.
QString FolderFile(const QString& folder, const QString& fileName);

// Tests only: makes the write of a table file fail as a full disk would
// (nullptr: writes work again).
void SetWriteFailure(std::function<bool(const QString& fileName)> fail);

} // namespace payroll::sync
