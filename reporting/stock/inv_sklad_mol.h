/*
 * Declares the balance report window, which replaces the shared filter dialog with its own input
 * fields. It owns its work table and lends it to the base class, and it can show a built table
 * again in another order without a new query.
 */
#pragma once
// "Отчет по остаткам в разрезе Склад/МОЛ": balances per batch, warehouse and
// materially responsible person.

#include "report_window.h"
#include "stock.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
namespace db { class Session; }

class inv_sklad_mol : public reporting::stock::ReportWindow {
    Q_OBJECT
public:
    explicit inv_sklad_mol(db::Session& s, QWidget* parent = nullptr);

    void chooseSklad();
    void setSklad(double id, const QString& name);
    // A snapshot of the fields as they stand at the call; the build, the reshow and the export
    // each take a fresh one.
    reporting::stock::SkladMolInput input() const;
    QDateEdit* dateEdit() const { return date_; }
    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* codeEdit() const { return code_; }
    QLineEdit* producerEdit() const { return producer_; }
    QLineEdit* molEdit() const { return mol_; }
    QComboBox* orderBox() const { return order_; }
    QString totalText() const;

protected:
    bool build() override;
    reporting::Result excel(QString* workFile) override;
    reporting::WorkTable& table() override { return table_; }
    void prepare() override;

private:
    // Applies the person filter and the order to the built table, and does nothing before the
    // first build.
    void reshow();
    db::Session& s_;
    reporting::WorkTable table_{QStringLiteral("tmpr75")};
    // 0 means all warehouses, so a build needs no choice here.
    double idsklad_ = 0;
    QDateEdit* date_;
    QLineEdit* name_;
    QLineEdit* code_;
    QLineEdit* producer_;
    QLineEdit* mol_;
    QLineEdit* sklad_;
    QComboBox* order_;
    QLabel* total_;
};
