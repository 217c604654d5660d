/*
 * Declares the report window that joins a warehouse choice and a date range to the shared build,
 * filter and export steps. The window owns its work table, which the base reaches through table().
 */
#pragma once
// "Движение по складу за период": the movement of one warehouse over a period.

#include "report_window.h"
#include "stock.h"

class QDateEdit;
class QLineEdit;
namespace db { class Session; }

class VedomOS : public reporting::stock::ReportWindow {
    Q_OBJECT
public:
    explicit VedomOS(db::Session& s, QWidget* parent = nullptr);

    // Chooses the warehouse through the small-directory window.
    void chooseSklad();
    void setSklad(double id, const QString& name);
    QDateEdit* fromEdit() const { return from_; }
    QDateEdit* toEdit() const { return to_; }
    const reporting::stock::VedomTotals& totals() const { return totals_; }

protected:
    bool build() override;
    reporting::Result excel(QString* workFile) override;
    reporting::WorkTable& table() override { return table_; }
    void prepare() override;

private:
    reporting::stock::VedomInput input() const;

    db::Session& s_;
    reporting::WorkTable table_{QStringLiteral("tmpr66")};
    // Belongs to the last successful build of table_; the two are handed to the export together.
    reporting::stock::VedomTotals totals_;
    // 0 while no warehouse is chosen. Change it through setSklad(), which keeps the id, the name
    // and the field in step.
    double idsklad_ = 0;
    QString skladName_;
    QLineEdit* sklad_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLabel* sumOw_;
    QLabel* sumPlus_;
    QLabel* sumMinus_;
    QLabel* sumOi_;
};
