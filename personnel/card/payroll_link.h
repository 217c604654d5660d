#pragma once
// The one way the personnel windows reach the payroll program's tables. Until
// a payroll folder is opened the link in place does nothing and reports that
// the payroll tables are not open, which is what every caller tells the user;
// opening the folder (payroll/sync) puts the link to its tables in place.
//
// Each follow-up returns the warning to show ("" when there is none), its
// failures included (the link undoes its own part first); none of them undoes
// the local save. The link's routines themselves throw db::Error on failure.

#include <QDate>
#include <QString>
#include <optional>

namespace db { class Session; }

namespace personnel::card {

struct PayrollCard {
    double nls = 0;
    QString fam, im, ot; // upper case, as the payroll program keeps them
    QDate birthday;
};

class PayrollLink {
public:
    virtual ~PayrollLink() = default;
    // Is the payroll employee table open (kart.dbf)? the service records (staj.dbf)?
    virtual bool cardsOpen() const = 0;
    virtual bool serviceOpen() const = 0;
    virtual std::optional<PayrollCard> findCard(double nls) = 0;
    // The last card with these upper-case names and this birth date.
    virtual std::optional<PayrollCard> findPerson(const QString& fam, const QString& im, const QString& ot,
                                                  const QDate& birthday) = 0;
    // A new payroll card; stores its number in nls of the employee (committed when asked). Its number.
    virtual double createCard(db::Session& s, const QString& fam, const QString& im, const QString& ot,
                              const QDate& birthday, double idkart, bool commit) = 0;
    // The writers take the caller's session: it tells whether another
    // workstation's unfinished write beside a table was committed.
    virtual void writeNames(db::Session& s, double nls, const QString& fam, const QString& im, const QString& ot,
                            const QDate& birthday) = 0;
    virtual void updateCard(db::Session& s, double idkart) = 0;
    virtual void updateContracts(db::Session& s, double idkart) = 0;
    virtual void deleteServiceRecord(db::Session& s, double idpn3) = 0;
    // Marks card `nls` deleted while it is still without names (a new employee given up).
    virtual void dropEmptyCard(db::Session& s, double nls) = 0;
};

// The link in place (the one that does nothing, until another is set).
PayrollLink& payrollLink();
// Puts `link` in place (nullptr: back to the one that does nothing). The caller keeps it alive.
void SetPayrollLink(PayrollLink* link);

// Warnings of the follow-ups.
QString CardsNotOpenText();     // "Ошибка синхронизации с основной базой Картотека сотрудников"
QString ServiceNotOpenText();   // "Ошибка синхронизации с основной базой Стаж"
QString ContractDeleteText();   // "Ощибка синхронизации удаления договора в ORVEK ЗПиК\rУдалите вручную в ORVEK ЗПиК"

// A new employee gets a payroll card.
QString PayrollCreateCard(db::Session& s, double idkart, bool commit);
// A new employee given up ("Отмена"): his still-empty payroll card `nls` goes.
QString PayrollDropNewCard(db::Session& s, double nls);
// After the card closes: the card, then its contracts as service records.
QString PayrollUpdateCard(db::Session& s, double idkart);
QString PayrollUpdateContracts(db::Session& s, double idkart);
// A deleted contract takes its service record (`nls` of the contract) with it.
QString PayrollDeleteContract(db::Session& s, double nls);

// After "Ok !" saved new names or birth date of a linked card: the payroll
// card follows when it still holds what the card held at opening. A failure
// of the payroll tables comes back as Failed with its message: the save stays.
struct NamesFollowUp {
    enum Kind { Nothing, NotOpen, Changed, Mismatch, Failed } kind = Nothing;
    QString text;
};
NamesFollowUp PayrollFollowNames(db::Session& s, double nls, const PayrollCard& loaded, const PayrollCard& saved);

} // namespace personnel::card
