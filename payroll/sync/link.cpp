/*
 * Connects the personnel windows' payroll link to the dBase routines of sync.cpp for one opened
 * folder. OpenPayroll builds an OrvekLink from the folder's description, registers it with the
 * card code and keeps it in a function-local static until ClosePayroll or a later OpenPayroll
 * replaces it. The card code holds only a raw pointer, so both functions change that pointer
 * before the old object is destroyed. The methods pass the stored folder path on and turn refusal
 * texts into exceptions.
 */
#include "link.h"

#include "dbf_table.h"

#include "core/db/session.h"

#include <memory>

namespace payroll::sync {

namespace {

personnel::card::PayrollCard toCard(const PayrollPerson& p)
{
    // Positional initialisation: the order here must follow the member order of PayrollCard, or
    // fam, im and ot would swap without a compile error.
    return {p.nls, p.fam, p.im, p.ot, p.birthday};
}

std::unique_ptr<OrvekLink>& openLink()
{
    static std::unique_ptr<OrvekLink> l;
    return l;
}

// The interface's routines report by exception (DbfError is a db::Error).
template <class F>
auto guardDbf(F&& f) -> decltype(f())
{
    return f();
}

} // namespace

bool OrvekLink::cardsOpen() const
{
    // The kart flag dates from the opening; FolderValid looks at the folder again, so a kart.dbf
    // that has gone since then counts as closed.
    return f_.kart && FolderValid(f_.path);
}

bool OrvekLink::serviceOpen() const
{
    return f_.staj && !FolderFile(f_.path, QStringLiteral("staj.dbf")).isEmpty();
}

std::optional<personnel::card::PayrollCard> OrvekLink::findCard(double nls)
{
    return guardDbf([&]() -> std::optional<personnel::card::PayrollCard> {
        const std::optional<PayrollPerson> p = FindCard(f_.path, nls);
        if (!p) return std::nullopt;
        return toCard(*p);
    });
}

std::optional<personnel::card::PayrollCard> OrvekLink::findPerson(const QString& fam, const QString& im,
                                                                  const QString& ot, const QDate& birthday)
{
    return guardDbf([&]() -> std::optional<personnel::card::PayrollCard> {
        const std::optional<PayrollPerson> p = FindPerson(f_.path, fam, im, ot, birthday);
        if (!p) return std::nullopt;
        return toCard(*p);
    });
}

double OrvekLink::createCard(db::Session& s, const QString& fam, const QString& im, const QString& ot,
                             const QDate& birthday, double idkart, bool commit)
{
    return guardDbf([&] { return CreateCard(s, f_.path, fam, im, ot, birthday, idkart, commit); });
}

void OrvekLink::writeNames(db::Session& s, double nls, const QString& fam, const QString& im, const QString& ot, const QDate& birthday)
{
    guardDbf([&] {
        WriteNames(s, f_.path, nls, fam, im, ot, birthday);
        return 0;
    });
}

void OrvekLink::updateCard(db::Session& s, double idkart)
{
    const QString m = guardDbf([&] { return UpdateCard(s, f_.path, idkart); });
    // UpdateCard answers with a refusal text and an empty string on success; the interface returns
    // void, so a refusal has to travel as an exception.
    if (!m.isEmpty()) throw db::Error(m);
}

void OrvekLink::updateContracts(db::Session& s, double idkart)
{
    const QString m = guardDbf([&] { return UpdateContracts(s, f_.path, idkart); });
    if (!m.isEmpty()) throw db::Error(m);
}

void OrvekLink::deleteServiceRecord(db::Session& s, double idpn3)
{
    guardDbf([&] {
        DeleteServiceRecord(s, f_.path, idpn3);
        return 0;
    });
}

void OrvekLink::dropEmptyCard(db::Session& s, double nls)
{
    guardDbf([&] {
        DropEmptyCard(s, f_.path, nls);
        return 0;
    });
}

bool OpenPayroll(const QString& folder)
{
    const Folder f = OpenFolder(folder);
    if (!f.valid()) {
        ClosePayroll();
        return false;
    }
    auto next = std::make_unique<OrvekLink>(f);
    // The new link is registered before the assignment below destroys the previous one; the other
    // order would leave the card code with a dangling pointer for a moment.
    personnel::card::SetPayrollLink(next.get());
    openLink() = std::move(next);
    return true;
}

bool OpenPayrollFromSetting(const QString& workDir)
{
    const QString folder = ReadFolderSetting(workDir);
    if (folder.isEmpty()) {
        ClosePayroll();
        return false;
    }
    return OpenPayroll(folder);
}

QString OpenFolderPath()
{
    return openLink() ? openLink()->folder().path : QString();
}

void ClosePayroll()
{
    // Unregister first, then destroy, for the same reason as in OpenPayroll.
    personnel::card::SetPayrollLink(nullptr);
    openLink().reset();
}

} // namespace payroll::sync
