#pragma once
// The users window (puser, "Пользователи"): every user with the start and
// end of the latest login, and the buttons to add, edit and delete users
// through the user editor. Level-0 users are listed, but only a level-0
// login may change them.

#include "core/common/unitdialog.h"
#include "core/users/users.h"

#include <QAbstractTableModel>

class QPushButton;
class tskfb;
class eduser;
namespace grid { class GridView; }

namespace users {

class UsersModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColLevel, ColFio, ColStart, ColEnd, ColCount };
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(QList<UserRow> rows);
    const UserRow* row(int r) const { return r >= 0 && r < rows_.size() ? &rows_[r] : nullptr; }
    int find(double id) const;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColCount; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QList<UserRow> rows_;
};

} // namespace users

class puser : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit puser(db::Session& s, QWidget* parent = nullptr);
    eduser* editor() const { return editor_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void load(double positionId);
    double currentId() const;
    const users::UserRow* currentRow() const;
    void updateButtons();
    void add();
    void edit();
    void deleteRow();

    db::Session& s_;
    users::UsersModel* model_;
    grid::GridView* view_;
    eduser* editor_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* delete_;
    QPushButton* ok_;
};

namespace users {
// Connects "Настройки" → "Пользователи" of the main window to the users window.
puser* Install(tskfb& main, db::Session& s);
} // namespace users
