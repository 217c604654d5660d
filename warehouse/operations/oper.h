#pragma once
// "Операция": a write-off ("Списание") or a transfer ("Перемещение"), its
// header and its lines, the change of the materially responsible person and
// the printed acts.

#include "document_dialog.h"
#include "moves.h"
#include "pickers.h"

#include <QAbstractTableModel>
#include <QSet>
#include <memory>

#include "core/db/paged_model.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class obrt2;
namespace grid { class GridView; }

namespace operations {
class RowList;

// The lines of a write-off or transfer. The "[+]" column is left out of the
// list for write-offs, so that neither the grid nor a screen reader shows it.
class MoveLinesModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColQty, ColCode, ColName, ColPlus, ColMinus, ColPrice, ColNote, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    void setType(int ttype);
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // The list's column of a shown column.
    int column(int shown) const;

private:
    int ttype_ = 0;
};

} // namespace operations

class oper : public operations::DocumentDialog {
    Q_OBJECT
public:
    oper(db::Session& s, const operations::Pickers& pickers, obrt2& lineCard, QWidget* parent = nullptr);
    ~oper() override;

    // Input: the operation. Outputs: saved() and committed().
    void setOperation(double idoper) { id_ = idoper; }
    double operation() const { return id_; }

    void load();
    // The lines positioned on `idline` (0: first row), with the sum.
    void ZaprosObrt2(double idline = 0);
    void chooseSklad();  // "Склад [+]"
    void chooseSklad2(); // "Склад [-]"
    void addLine();
    void editLine();
    void deleteLine();
    void changeMol();
    void printWriteOff();
    void printNote();
    void ok();

    operations::MoveHeader header() const;
    operations::MoveSave shownHeader() const;
    operations::MoveLinesModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }
    double currentLine() const;

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool dateAllowsLines();
    void showSum();
    void applyLevel();
    void touch(double idobrt) { touched_.insert(idobrt); }

    db::Session& s_;
    const operations::Pickers& pickers_;
    obrt2& lineCard_;
    double id_ = 0;
    int ttype_ = 0;
    double idsklad_ = 0, idsklad2_ = 0, idpost_ = 0;
    QSet<double> touched_;

    QDateEdit* dat_;
    QLineEdit* type_;
    QLineEdit* idField_;
    QLineEdit* numdok_;
    QLineEdit* note_;
    QLineEdit* summa_;
    QLineEdit* sklad2_;
    QPushButton* sklad2Btn_;
    QLineEdit* sklad_;
    QPushButton* skladBtn_;
    QLineEdit* post_;
    QList<QWidget*> plusSide_, postSide_;
    operations::MoveLinesModel* model_;
    grid::GridView* view_;
    std::unique_ptr<operations::RowList> lines_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* delete_;
    QPushButton* writeOff_;
    QPushButton* note2_;
    QPushButton* changeMol_;
    QPushButton* cancel_;
};
