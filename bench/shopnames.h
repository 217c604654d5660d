#pragma once
// Word lists of the generated shop: the kinds of goods of a building and
// household store with their sections, units and sizes, brands, services,
// counterparties, warehouses and people. Realistic Russian names, so that the
// text filters of the lists find what a user would type.

#include <QString>
#include <QStringList>

namespace shopgen::names {

struct Kind {
    QString noun;    // "Молоток"
    QString plural;  // group stem, "Молотки"
    int section;     // index into Sections()
    QString unit;    // "шт."
    QStringList sizes;
};

const QList<Kind>& Kinds();
const QStringList& Sections();  // upper case, as the section directory stores them
const QStringList& Tiers();     // five per kind of goods: the groups
const QStringList& Brands();
const QStringList& Series();
const QStringList& Services();  // service names (a suffix makes each unique)

const QStringList& CompanyForms();
const QStringList& CompanyRoots();
const QStringList& CompanySuffixes();
const QStringList& Cities();
const QStringList& Streets();

const QStringList& MaleSurnames();  // the female form adds "а"
const QStringList& MaleNames();
const QStringList& FemaleNames();
const QStringList& Patronymics();   // male form; the female form is derived
QString FemalePatronymic(const QString& male);
const QStringList& Positions();

const QStringList& ReceiptNotes();
const QStringList& SaleNotes();
const QStringList& WriteOffReasons();
const QStringList& TransferNotes();

} // namespace shopgen::names
