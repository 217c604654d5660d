/*
 * Ties a list of inventories to a window that shows one of them. The page keeps a reference to a
 * single invent_v, and that window learns which inventory to work on through setInvent, which is
 * separate from load. Both take the same database session and the same Pickers by reference, so
 * questions to the user go through replaceable functions instead of fixed dialogs. Each side has
 * its own paged model, and a grid view to go with it.
 */
#pragma once
// The page "Инвентаризация " (the list of inventories) and the inventory
// window "Инвентаризационная ведомость" (invent_v).

#include "inventory.h"

#include "core/db/paged_model.h"
#include "warehouse/operations/document_dialog.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
namespace grid { class GridView; }
namespace operations { class RowList; }

namespace inventory {

// What the inventory windows ask the user through other windows; the
// program fills them from its directory windows and dialogs, tests from a
// script. One that is not set offers nothing.
struct Pickers {
    struct Picked {
        double id = 0;
        QString name;
    };
    // Calling an empty std::function throws std::bad_function_call, so a caller has to test the
    // member first. A set function can still return an empty optional, so that result needs its
    // own check before the value is read.
    std::function<std::optional<Picked>(double currentId)> chooseWarehouse; // small directory on sklad
    std::function<std::optional<Picked>(double currentId)> choosePerson;    // employee picker VybKart
    std::function<std::optional<QDate>(const QDate& start)> enterDate;      // VvodData
    // VvodCislo2: the item's name, "числится: " + the book quantity, prefilled with the count
    std::function<std::optional<double>(const QString& name, const QString& book, double current)> enterCount;
};

class ListModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    // Values run from 0, so ColumnCount is 6 only while it stays last; a new column goes before
    // it, and inserting one in the middle renumbers those after it.
    enum Column { ColDate, ColSklad, ColDoc, ColNote, ColActual, ColBook, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
};

class LinesModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    // The same numbering rule as in ListModel: ColItem is 0, ColCode is 7 and ColumnCount is 8.
    enum Column { ColItem, ColUnit, ColPrice, ColCounted, ColActual, ColBookQty, ColBook, ColCode, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
};

} // namespace inventory

class invent_v : public operations::DocumentDialog {
    Q_OBJECT
public:
    invent_v(db::Session& s, const inventory::Pickers& pickers, QWidget* parent = nullptr);
    // Defined out of line because RowList is only forward-declared here, and destroying the
    // unique_ptr lines_ needs the complete type.
    ~invent_v() override;

    // Only stores the id: nothing is read from the database and no field changes here.
    void setInvent(double id) { id_ = id; }
    double invent() const { return id_; }

    void load();
    void ZaprosInvObrt(double idline = 0);
    void chooseSklad();
    void sformirovat();
    void editLine();
    void printStatement();
    void printComparison();
    void ok();

    inventory::LinesModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }
    double currentLine() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void lockHeader();

    db::Session& s_;
    // Held by reference, not copied, so the Pickers object must outlive the window; functions
    // filled in later are seen here too.
    const inventory::Pickers& pickers_;
    double id_ = 0;
    double idsklad_ = 0;
    // Unlike id_ and idsklad_, the widget, model and view pointers have no initial value, so the
    // constructor must set them before anything reads them.
    QLineEdit* sklad_;
    QPushButton* skladBtn_;
    QLineEdit* mol_;
    QDateEdit* dat_;
    QLineEdit* dokum_;
    QLineEdit* note_;
    QLineEdit* book_;
    QLineEdit* actual_;
    QPushButton* form_;
    QPushButton* edit_;
    QPushButton* cancel_;
    inventory::LinesModel* model_;
    grid::GridView* view_;
    std::unique_ptr<operations::RowList> lines_;
};

namespace inventory {

// The page "Инвентаризация " (tab 10).
class InventTab : public QWidget {
    Q_OBJECT
public:
    InventTab(db::Session& s, const Pickers& pickers, invent_v& window, QWidget* parent = nullptr);
    ~InventTab() override;

    void ZaprosInvent(double id = 0);
    void resetOnShow();
    void createBySklad();
    void createBySkladMol();
    void editInvent();
    void deleteInvent();
    void chooseSklad();
    void setReadOnly(bool readOnly);

    ListFilter filter() const;
    ListModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }
    double currentId() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void create(double idmol);
    void open(double id);

    db::Session& s_;
    const Pickers& pickers_;
    // The window is borrowed, so it must outlive the page; whatever id was last stored in it stays
    // there between uses.
    invent_v& window_;
    double idsklad_ = 0;
    ListModel* model_;
    grid::GridView* view_;
    // Members are destroyed before the QWidget base deletes its child widgets, so the row list
    // goes first.
    std::unique_ptr<operations::RowList> list_;
    QCheckBox* dateOn_;
    QDateEdit* dateFrom_;
    QDateEdit* dateTo_;
    QCheckBox* skladOn_;
    QLineEdit* sklad_;
    QList<QPushButton*> writers_;
};

} // namespace inventory
