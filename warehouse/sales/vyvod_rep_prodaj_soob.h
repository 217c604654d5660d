#pragma once
// "Формулировка перед наименование товара": the wording the sales report
// puts before each item name, kept in the organisation settings.

#include "core/common/unitdialog.h"

class QLineEdit;

class vyvod_rep_prodaj_soob : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit vyvod_rep_prodaj_soob(db::Session& s, QWidget* parent = nullptr);
    // Output: the stored wording, set by "Ok !".
    QString text() const { return text_; }
    bool saved() const { return saved_; }
    QLineEdit* field() const { return edit_; }
    void ok();

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    QLineEdit* edit_;
    QString text_;
    bool saved_ = false;
};
