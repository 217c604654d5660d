#pragma once
// The employee card: its row of kart, the checks of its personal data and
// dates, the six lists of the employee's records, their adds and deletes,
// and the clearance sheet. No widgets: the card window calls these.

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Session; }

namespace personnel::card {

// The columns of kart the card shows and saves.
struct KartData {
    double id = 0;
    QString fam, im, ot;
    QDate birthday;
    QString pol, phone, phone2, email, obraz, inn, npfr, strana;
    QDate datreg;
    QString adres, adres2;
    bool tuvoln = false;
    QDate datuvoln;
    QString pricina, nprikaz2, nprikaz;
    QDate dprikaz2, dprikaz;
    QString note;
    bool kontur = false, vysluga = false, ig = false;
    QDate datstaj;
    QString doljnost;
    double idpod = 0, sum5 = 0, sum6 = 0;
    QString koddoc, ser1, pass, vydan;
    QDate datvyd;
    double nls = 0;
};

// The row, trimmed; nullopt when there is none.
std::optional<KartData> ReadKart(db::Session& s, double id);
// The payroll program's card number of an employee, and of a contract (0 when none).
double KartNls(db::Session& s, double idkart);
double ContractNls(db::Session& s, double iddog);

// The saved figures that come from the latest contract.
struct LatestContract {
    QString doljn;
    double tarif = 0, tarif3 = 0, idpod = 0;
};

// Writes the card's columns (texts trimmed, fio2 and the position in upper
// case, position, division and tariffs from the latest contract). Not committed.
void WriteKart(db::Session& s, const KartData& k, const LatestContract& latest);

// "FAM IM OT": each part trimmed and upper-cased, joined by single blanks.
QString Fio2(const QString& fam, const QString& im, const QString& ot);

// A name as the card keeps it: trimmed, its first character in upper case and
// at most the next 40 in lower case.
QString NormalizeName(const QString& text);
// The sex the patronymic suggests ("М", "Ж"), or "" when it suggests none.
QString GuessSex(const QString& patronymic);

// The taxpayer number: 10 or 12 digits with their check digits.
bool ValidInn(const QString& inn);
enum class Snils { Ok, BadSum, BadLayout };
// The insurance number: 11 digits with the check number of the last two, typed 999-999-999 99.
Snils CheckSnils(const QString& snils);
// The warning for a SNILS that is not Ok ("" for Ok).
QString SnilsMessage(Snils r);

// The passport summary line: "ПасРФ, 4510 123456, выдан 01.02.2003 ОВД".
QString PassportSummary(const QString& koddoc, const QString& ser1, const QString& pass, const QDate& datvyd,
                        const QString& vydan);

// The citizenship as the field shows it: its first three characters are the
// country code; with exactly one country of that code, the code, three
// blanks and the name. An empty text is "643". Throws db::Error when the
// first three characters are not a number.
QString CompleteStrana(db::Session& s, const QString& text);

// Which check stopped the save.
enum class Field {
    None, Datuvoln, Birthday, Datstaj, Datreg, Dprikaz, Dprikaz2, Inn, Npfr, Text
};
struct Refusal {
    Field field = Field::None;
    QString message; // empty: the focus alone says it
    explicit operator bool() const { return field != Field::None; }
};
// The checks of the save, in their order: the three dates before 01.01.1910
// that stop it silently (dismissal when dismissed, birth, service start), a
// dismissal before the hiring, the other dates before 01.01.1910, the INN
// and the SNILS, and texts longer than their columns. The service start
// counts as the hiring when it comes from contracts (without any it is today).
Refusal CheckKart(const KartData& k, bool serviceFromContracts = true);

// --- lists -------------------------------------------------------------------------

// One row of a card list as the grid shows it.
struct ListRow {
    double id = 0;
    QStringList cells;
    QStringList second; // second lines, where the list has them
    QColor color;       // the row's text colour; invalid = the default
};

enum class List { Children, Contracts, Patents, Books, Policies, Values };
QStringList ListTitles(List l);
QList<ListRow> ZaprosList(db::Session& s, List l, double idkart, const QDate& today = QDate::currentDate());

struct Contract {
    double id = 0, idpod = 0;
    QString num, doljn;
    QDate dat, datend;
    double tarif = 0, tarif2 = 0, tarif3 = 0, norma4 = 0;
    int ttype = 0, tvyvod = 0, tclose = 0;
    double nls = 0;
};
// The employee's contracts, newest start date first.
QList<Contract> Contracts(db::Session& s, double idkart);
LatestContract Latest(const QList<Contract>& contracts);
// The service start: the earliest contract date, never later than today (today without contracts).
QDate ServiceStart(const QList<Contract>& contracts, const QDate& today = QDate::currentDate());
// "3лет 2мес 5дн на 02.01.2027": service from `start` to the reference date.
QString ServiceText(const QDate& start, const QDate& on);
// Does a contract carry a length-of-service rate with its hours?
bool ContractsUseVysluga(const QList<Contract>& contracts);

// Adds (ids from their generators; not committed).
double AddChild(db::Session& s, double idkart);
double AddMed(db::Session& s, double idkart, int typemed);
double AddPatent(db::Session& s, double idkart);
double AddValue(db::Session& s, double idkart, double idcen);
double AddContract(db::Session& s, double idkart, double idpod);
// A tariff change of the latest contract: same division, number and position.
double AddTariffChange(db::Session& s, double idkart, const Contract& latest);
// Deletes a row of the list (only of this employee). Not committed.
void DeleteListRow(db::Session& s, List l, double idkart, double id);

// Number of files attached to the employee.
int FileCount(db::Session& s, double idkart);

// The clearance sheet ("обходной"): the employee in A2, the material values
// from row 5. Opens it.
struct SheetResult {
    bool ok = true;
    QString message;
    QString workFile;
    int rows = 0;
};
SheetResult WriteClearanceSheet(db::Session& s, double idkart, const QString& fam, const QString& im,
                                const QString& ot, const QDate& birthday);

} // namespace personnel::card
