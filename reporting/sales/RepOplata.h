/*
 * Holds the period, two options and a counterparty for one report, and plugs into ReportWindow
 * through overrides that prepare the inputs, build the work table and export it, while the caller
 * supplies the counterparty picker.
 */
#pragma once
// "Расчеты с Контрагентами": balances, goods and payments per counterparty over a period.

#include "reporting/stock/report_window.h"
#include "sales.h"
#include "warehouse/pickers/directory.h"

#include <optional>

class QCheckBox;
class QDateEdit;
class QLineEdit;

namespace db { class Session; }

class RepOplata : public reporting::stock::ReportWindow {
    Q_OBJECT
public:
    explicit RepOplata(db::Session& s, QWidget* parent = nullptr);
    reporting::sales::OplataInput input() const;
    void setCounterparty(double id, const QString& name);

    // The counterparty picker (vyb_kagent) the program lends the window.
    std::function<std::optional<pickers::Choice>(double current)> chooseCounterparty;

protected:
    bool build() override;
    reporting::Result excel(QString* workFile) override;
    reporting::WorkTable& table() override { return table_; }
    void prepare() override;

private:
    void columns();

    // Held by reference, so the session must outlive the window.
    db::Session& s_;
    reporting::WorkTable table_{QStringLiteral("tmpr145")};
    // The widget pointers have no initial value here, so the constructor must set them before use.
    QDateEdit* from_;
    QDateEdit* to_;
    QCheckBox* detailed_;
    QCheckBox* notes_;
    QLineEdit* post_;
    double idpost_ = 0;
    reporting::sales::OplataInput built_;
};
