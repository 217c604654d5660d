#pragma once
// The employee's documents that the card opens one at a time: the passport
// columns of kart, a child (deti), a medical book or policy (med), and the
// country list (strana). No widgets.

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace db { class Session; }

namespace personnel::card {

struct Passport {
    QString koddoc; // "21" Russian passport (also when empty), "1" foreign
    QString ser1, pass, vydan;
    QDate datvyd;
};
// nullopt unless exactly one kart row has this id.
std::optional<Passport> ReadPassport(db::Session& s, double idkart);
// What stops a passport from being stored ("" when it may be): a Russian
// passport has a series of 4 digits (a blank may part them) and a number of
// 6 digits; an issue date, when given, is not before 01.01.1910 nor after
// today; texts fit their columns.
QString CheckPassport(const Passport& p);
// Writes ser1, datvyd, pass, vydan trimmed and koddoc. Not committed.
void WritePassport(db::Session& s, double idkart, const Passport& p);

struct Child {
    QString name;
    QDate birthday;
};
std::optional<Child> ReadChild(db::Session& s, double id);
void WriteChild(db::Session& s, double id, const Child& c);

struct Med {
    int typemed = 0;
    QString ser, num;
    QDate dat, datend, dkomis;
    double summa = 0;
    int proc = 0; // 0, 50 or 100
    int mes = 1;  // 1..12
    bool tclose = false;
};
std::optional<Med> ReadMed(db::Session& s, double id);
// Writes every column, the book's ones in policy mode too. Not committed.
void WriteMed(db::Session& s, double id, const Med& m);

// The country list: every strana row by name; with a search text, the names
// that contain it trimmed and in upper case.
struct CountryQuery {
    QString sql;
    QVariantList params;
};
CountryQuery ZaprosStrana(const QString& search);

} // namespace personnel::card
