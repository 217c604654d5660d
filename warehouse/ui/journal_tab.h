#pragma once
// The page "Журнал операций ": the operations of one type with their filters.

#include "warehouse/ledger/models.h"
#include "warehouse/ledger/queries.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace db { class Session; }
namespace grid { class GridView; class ShownColumns; }

namespace warehouse {

class JournalTab : public QWidget {
    Q_OBJECT
public:
    explicit JournalTab(db::Session& s, QWidget* parent = nullptr);

    // Opens an operation's window (the receipt, sale, write-off/transfer
    // windows register here); null while no window handles the type.
    std::function<void(double idoper, int ttype, int ttype2)> openOperation;
    // Whether a type has its window: "Добавить операцию" refuses the others
    // rather than leave an operation behind that nothing can fill.
    std::function<bool(int ttype, int ttype2)> handles;
    // Makes a new operation of a type that starts from more than the bare
    // row (a return starts from a picked sale line) and opens its window;
    // returns its id, 0 when the user gave up, -1 for a type it does not make.
    std::function<double(int ttype, int ttype2)> makeOperation;
    // Told the statement and the values of each query the journal runs (the
    // service window shows the last one).
    std::function<void(const QString& sql, const QVariantList& params)> queryRan;
    // The default payment kinds of new receipts and sales.
    std::function<double()> receiptPayKind, salePayKind;

    // "Поступление товара", "Продажи", ... by selector position.
    void selectType(int position);
    // Runs the journal positioned on `id` (0: first row).
    void ZaprosOper(double id = 0);
    // Everything the page resets when it is shown.
    void resetOnShow();
    void addOperation();
    void editOperation();
    void deleteOperation();
    // Menu "Сервис" -> "Привязка склада к операции".
    void bindWarehouses();
    void setReadOnly(bool readOnly);

    int typePosition() const { return typePosition_; }
    // The goods filter and revaluation buttons, wired by the catalogue windows.
    QPushButton* filterButton() const;
    QPushButton* revaluationButton() const;
    // "Excel", wired by the stock reports.
    QPushButton* excelButton() const;

    JournalFilter filter() const;
    JournalModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }
    // Makes a row of the list the grid's current one.
    void selectRow(int row);
    double currentId() const;
    QString totalText() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void clearFilters();
    void fillWarehouses();
    void updateColumns();
    void applyWidths();

    db::Session& s_;
    int typePosition_ = 0;
    JournalModel* model_;
    grid::GridView* view_;
    grid::ShownColumns* shown_;
    QLineEdit* idEdit_;
    QComboBox* sklad_;
    QCheckBox* dateOn_;
    QDateEdit* dateFrom_;
    QDateEdit* dateTo_;
    QCheckBox* sumOn_;
    QLineEdit* sumFrom_;
    QLineEdit* sumTo_;
    QLineEdit* note_;
    QComboBox* paid_;
    QComboBox* received_;
    QLineEdit* total_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* delete_;
    QList<QPushButton*> typeButtons_;
    bool readOnly_ = false;
};

} // namespace warehouse
