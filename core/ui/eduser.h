#pragma once
// The user editor (eduser, "Параметры пользователя"): login, password,
// surname, first name, patronymic, the level (shown, never changed here) and
// the user's login history. The caller sets the user, shows the window
// modally and reads whether it was saved; the work stays in the caller's unit.

#include "core/common/unitdialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
namespace grid { class GridView; }

class eduser : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit eduser(db::Session& s, QWidget* parent = nullptr);

    // input: the userp row to edit
    void setUser(double id) { id_ = id; }
    // output: "Ok !" stored the row
    bool saved() const { return saved_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fill();
    void okPressed();

    db::Session& s_;
    double id_ = 0;
    int level_ = 5;
    bool saved_ = false;
    QLineEdit* login_;
    QLineEdit* password_;
    QLineEdit* fam_;
    QLineEdit* im_;
    QLineEdit* ot_;
    QComboBox* levelList_;
    grid::GridView* history_;
    QStandardItemModel* historyModel_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
