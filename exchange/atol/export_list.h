#pragma once
// The export list a_1_19: the items chosen for the cash registers, kept in an
// SQLite file of the working folder between program runs. Every change is one
// SQLite transaction, so a crash leaves the list as it was before the change
// or after it, never half-written.

#include "atol.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace exchange::atol {

class ExportList {
public:
    // The list kept in `file` (created when missing).
    explicit ExportList(const QString& file);
    ~ExportList();
    ExportList(const ExportList&) = delete;
    ExportList& operator=(const ExportList&) = delete;

    // The list's file in the working folder.
    static QString DefaultFile();

    // Opens the file (creating the table when missing); false with error().
    bool open();
    bool isOpen() const { return open_; }
    QString error() const { return error_; }
    QString file() const { return file_; }

    QList<ExportRow> rows() const; // in list order
    int count() const;
    bool contains(double idtovar) const;
    bool append(const ExportRow& r);
    bool remove(qint64 row);
    bool clear();
    // Every row written to an exchange file: OK = 1.
    bool markAll();

private:
    bool run(const QString& sql, const QVariantList& params = {});
    QString file_, connection_, error_;
    bool open_ = false;
};

} // namespace exchange::atol
