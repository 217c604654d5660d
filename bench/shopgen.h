#pragma once
// A shop that has used the program for years, written into a copy of the
// shipped database: goods, groups and sections, warehouses, counterparties,
// employees, five years of receipts, sales with returns, write-offs and
// transfers with their lines and payments, and the balances derived by
// SetOiAll. Everything follows from the seed, so two builds of one size are
// the same database.

#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

namespace db { class Session; }

namespace shopgen {

// The seed of the benchmark databases.
inline constexpr std::uint64_t kSeed = 20230201;

struct Size {
    QString name;
    int items = 50000;       // goods and services together
    int services = 500;      // of which services (each with its service card)
    int nouns = 60;          // kinds of goods; five groups (tiers) per kind
    int warehouses = 40;     // the first quarter are shops, the rest stores
    int counterparties = 500;
    int employees = 200;
    int operations = 200000;
    QDate first = QDate(2020, 1, 1);
    int days = 1827;         // five years
};
Size Large();
Size Small();
Size Huge();
// "large", "small" or "huge"; an empty Size name for anything else.
Size SizeByName(const QString& name);

// What was written, for the summary line.
struct Counts {
    qint64 items = 0, groups = 0, sections = 0, warehouses = 0, counterparties = 0, employees = 0;
    qint64 operations = 0, receipts = 0, sales = 0, returns = 0, writeOffs = 0, transfers = 0;
    qint64 batches = 0, lines = 0, payments = 0;
};

// Fills an open session on a copy of the shipped database and commits in
// chunks. `progress` gets a phase text and a percentage.
Counts Generate(db::Session& s, const Size& size, std::uint64_t seed,
                const std::function<void(const QString&, int)>& progress = {});

// The two batches that the balance benchmark recomputes: a hand-made goods
// card (no receipt operation) with `lines` movement lines spread over the
// given warehouses. They carry the note returned by ProbeNote(lines), so
// that the benchmark finds them, and the same lines in any database.
QString ProbeNote(int lines);
double WriteProbeBatch(db::Session& s, int lines, const QList<double>& warehouses, double idtovar);

// The shipped database plus just the probe batches (and the warehouses and
// the item they name): the ledger of size zero for the balance benchmark.
void GenerateEmpty(db::Session& s);

// The generated personnel: employers with trade points and divisions, the
// employees and their contracts over the years (main records, tariff
// changes, moves to another division, second jobs in another division for a
// few months, dismissals), and one month of the timesheet filled from the
// contracts with hours on its working days, for the timesheet's benchmarks.
struct PersonnelSize {
    QString name;
    int employees = 5000;
    int tradePoints = 10;
    int divisionsPerPoint = 6;
    QDate first = QDate(2020, 1, 1);
    int years = 5;
};
PersonnelSize PersonnelLarge();
PersonnelSize PersonnelSmall();
PersonnelSize PersonnelByName(const QString& name); // an empty name for anything else

struct PersonnelCounts {
    qint64 employees = 0, dismissed = 0, contracts = 0, divisions = 0, timesheetRows = 0, dailyOrders = 0;
};
// The month whose timesheet the generator fills (the last but one of the
// years) and the one it leaves for the fill benchmark (the last).
void FilledMonth(const PersonnelSize& z, int* month, int* year);
void EmptyMonth(const PersonnelSize& z, int* month, int* year);
PersonnelCounts GeneratePersonnel(db::Session& s, const PersonnelSize& z, std::uint64_t seed);
// The records of the personnel reports over the generated employees and
// contracts: vacations and excluded periods, orders, reasons, tariff history.
void GenerateVacations(db::Session& s, const PersonnelSize& z, std::uint64_t seed);

// Children, medical books and policies, patents and their payments of the
// generated employees (called by GeneratePersonnel).
struct MedicalCounts {
    qint64 children = 0, medical = 0, patents = 0, payments = 0;
};
MedicalCounts GenerateMedical(db::Session& s, const PersonnelSize& z, std::uint64_t seed);

// Copies `from` to `to` and fills it with `fill`; the file appears only when
// the whole build succeeded. Returns an error text or an empty string.
QString BuildFile(const QString& from, const QString& to, const std::function<void(db::Session&)>& fill);

} // namespace shopgen
