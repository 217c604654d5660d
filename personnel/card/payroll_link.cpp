/*
 * Holds the one link to the payroll program and wraps its calls so that their failures come back
 * as warning texts. It starts with a link that does nothing; SetPayrollLink swaps in another, and
 * each follow-up looks up the link in place when it is called. A follow-up tests whether the
 * tables it needs are open, then runs the link's routine inside failureOf, so a payroll exception
 * does not break off the caller's work.
 */
#include "payroll_link.h"

#include "core/common/dates.h"
#include "core/db/session.h"

#include <functional>

namespace personnel::card {

namespace {

class NoPayroll final : public PayrollLink {
public:
    bool cardsOpen() const override { return false; }
    bool serviceOpen() const override { return false; }
    std::optional<PayrollCard> findCard(double) override { return std::nullopt; }
    std::optional<PayrollCard> findPerson(const QString&, const QString&, const QString&, const QDate&) override
    {
        return std::nullopt;
    }
    double createCard(db::Session&, const QString&, const QString&, const QString&, const QDate&, double, bool) override
    {
        return 0;
    }
    void writeNames(db::Session&, double, const QString&, const QString&, const QString&, const QDate&) override {}
    void updateCard(db::Session&, double) override {}
    void updateContracts(db::Session&, double) override {}
    void deleteServiceRecord(db::Session&, double) override {}
    void dropEmptyCard(db::Session&, double) override {}
};

// Built on first use, so it exists even when another static object's constructor asks for the
// link.
PayrollLink& none()
{
    static NoPayroll n;
    return n;
}

// Returns a reference to the pointer itself, which lets SetPayrollLink replace it. The pointer is
// never null, so payrollLink dereferences it unchecked.
PayrollLink*& current()
{
    static PayrollLink* link = &none();
    return link;
}

QString four(const PayrollCard& c)
{
    return c.fam.trimmed() + QLatin1Char(' ') + c.im.trimmed() + QLatin1Char(' ') + c.ot.trimmed() +
           QLatin1Char(' ') + (c.birthday.isValid() ? common::DateText(c.birthday) : QString());
}

// Both sides go through db::UpperTwin, since the card's names may be typed in mixed case; two
// missing birth dates count as equal.
bool same(const PayrollCard& a, const PayrollCard& b)
{
    return db::UpperTwin(a.fam) == db::UpperTwin(b.fam) && db::UpperTwin(a.im) == db::UpperTwin(b.im) &&
           db::UpperTwin(a.ot) == db::UpperTwin(b.ot) && a.birthday == b.birthday;
}

// A follow-up's failure is its warning: the link has undone its own part,
// and the local save stands.
QString failureOf(const std::function<void()>& push)
{
    try {
        push();
        return {};
    } catch (...) {
        return db::FailureText(std::current_exception());
    }
}

} // namespace

PayrollLink& payrollLink()
{
    return *current();
}

void SetPayrollLink(PayrollLink* link)
{
    current() = link ? link : &none();
}

QString CardsNotOpenText()
{
    return QStringLiteral("Ошибка синхронизации с основной базой Картотека сотрудников");
}

QString ServiceNotOpenText()
{
    return QStringLiteral("Ошибка синхронизации с основной базой Стаж");
}

QString ContractDeleteText()
{
    return QStringLiteral("Ощибка синхронизации удаления договора в ORVEK ЗПиК\rУдалите вручную в ORVEK ЗПиК");
}

QString PayrollCreateCard(db::Session& s, double idkart, bool commit)
{
    PayrollLink& l = payrollLink();
    if (!l.cardsOpen()) return CardsNotOpenText();
    // The names go in empty; PayrollDropNewCard can take such a card back while it has none.
    return failureOf([&] { l.createCard(s, {}, {}, {}, {}, idkart, commit); });
}

QString PayrollDropNewCard(db::Session& s, double nls)
{
    // Without a linked card there is nothing to drop, so no warning appears even when the tables
    // are closed.
    if (nls <= 0) return {};
    PayrollLink& l = payrollLink();
    if (!l.cardsOpen()) return CardsNotOpenText();
    return failureOf([&] { l.dropEmptyCard(s, nls); });
}

QString PayrollUpdateCard(db::Session& s, double idkart)
{
    PayrollLink& l = payrollLink();
    if (!l.cardsOpen()) return CardsNotOpenText();
    return failureOf([&] { l.updateCard(s, idkart); });
}

// The contract query runs before the open test, so an employee without contracts causes no
// warning. It is outside failureOf: an exception from it reaches the caller.
QString PayrollUpdateContracts(db::Session& s, double idkart)
{
    // without contracts there is nothing to send
    if (!s.exec(QStringLiteral("select first 1 id from dog where idkart = ?"), {idkart}).next()) return {};
    PayrollLink& l = payrollLink();
    if (!l.cardsOpen() || !l.serviceOpen()) return ServiceNotOpenText();
    return failureOf([&] { l.updateContracts(s, idkart); });
}

QString PayrollDeleteContract(db::Session& s, double nls)
{
    PayrollLink& l = payrollLink();
    if (!l.serviceOpen()) return ContractDeleteText();
    return failureOf([&] { l.deleteServiceRecord(s, nls); });
}

// Compares three states: the card at opening, the card as saved and the payroll card now. Say the
// birth date went from 01.02.1990 to 02.02.1990: a payroll card still at 01.02.1990 is rewritten
// and gives Changed, while one holding 05.02.1990 is left alone and gives Mismatch, with the
// opening and payroll data in the text.
NamesFollowUp PayrollFollowNames(db::Session& s, double nls, const PayrollCard& loaded, const PayrollCard& saved)
{
    if (same(loaded, saved) || nls <= 0) return {};
    PayrollLink& l = payrollLink();
    if (!l.cardsOpen()) return {NamesFollowUp::NotOpen, CardsNotOpenText()};
    std::optional<PayrollCard> card;
    if (const QString e = failureOf([&] { card = l.findCard(nls); }); !e.isEmpty()) return {NamesFollowUp::Failed, e};
    // A number that finds no payroll card ends as Nothing, without a warning.
    if (!card) return {};
    if (same(*card, loaded)) {
        const QString e = failureOf([&] {
            l.writeNames(s, nls, db::UpperTwin(saved.fam), db::UpperTwin(saved.im), db::UpperTwin(saved.ot), saved.birthday);
        });
        if (!e.isEmpty()) return {NamesFollowUp::Failed, e};
        return {NamesFollowUp::Changed, QStringLiteral("Изменены ФИО, д.рождения в основной базе ORVEK")};
    }
    return {NamesFollowUp::Mismatch, QStringLiteral("СИСТЕМНАЯ ОШИБКА СИНХРОНИЗАЦИИ ФИО + Д.рождения\rНесовпадение\r") +
                                         four(loaded) + QLatin1Char('\r') + four(*card)};
}

} // namespace personnel::card
