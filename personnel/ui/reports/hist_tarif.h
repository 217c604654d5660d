#pragma once
// "Журнал изменения тарифов": the tariff changes of the contracts over a period, of a trade point or a division of it.

#include "personnel/reports/tariff_journal.h"
#include "report_window.h"

class QDateEdit;
class QLineEdit;

class hist_tarif : public personnel::reports::RowsReportWindow {
    Q_OBJECT
public:
    explicit hist_tarif(db::Session& s, QWidget* parent = nullptr);
    const QList<personnel::reports::TariffRow>& rows() const { return rows_; }
    // The place pickers and their reset buttons.
    void chooseTradePoint();
    void chooseDivision();
    void clearTradePoint();
    void clearDivision();
    double idtt() const { return idtt_; }
    double idpod() const { return idpod_; }

protected:
    int query() override;
    reporting::Result excel(QString* workFile) override;
    void reset() override;

private:
    QList<personnel::reports::TariffRow> rows_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QLineEdit* fio_ = nullptr;
    QLineEdit* tt_ = nullptr;
    QLineEdit* pod_ = nullptr;
    double idtt_ = 0, idpod_ = 0;
};
