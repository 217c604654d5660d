#pragma once
// The personnel windows' way to the payroll tables of the folder that the
// program opened (dbdir.txt at start-up, or the folder saved in the sync
// window).

#include "personnel/card/payroll_link.h"
#include "sync.h"

namespace payroll::sync {

class OrvekLink final : public personnel::card::PayrollLink {
public:
    explicit OrvekLink(Folder folder) : f_(std::move(folder)) {}
    const Folder& folder() const { return f_; }

    bool cardsOpen() const override;
    bool serviceOpen() const override;
    std::optional<personnel::card::PayrollCard> findCard(double nls) override;
    std::optional<personnel::card::PayrollCard> findPerson(const QString& fam, const QString& im, const QString& ot,
                                                           const QDate& birthday) override;
    double createCard(db::Session& s, const QString& fam, const QString& im, const QString& ot, const QDate& birthday,
                      double idkart, bool commit) override;
    void writeNames(db::Session& s, double nls, const QString& fam, const QString& im, const QString& ot,
                    const QDate& birthday) override;
    void updateCard(db::Session& s, double idkart) override;
    void updateContracts(db::Session& s, double idkart) override;
    void deleteServiceRecord(db::Session& s, double idpn3) override;
    void dropEmptyCard(db::Session& s, double nls) override;

private:
    Folder f_;
};

// Opens the payroll tables of `folder` and puts the link to them in place;
// a folder without kart.dbf puts back the link that does nothing. False then.
bool OpenPayroll(const QString& folder);
// The same for the folder named in dbdir.txt of the working folder.
bool OpenPayrollFromSetting(const QString& workDir);
// The folder of the tables now open ("" when none).
QString OpenFolderPath();
void ClosePayroll();

} // namespace payroll::sync
