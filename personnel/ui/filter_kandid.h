#pragma once
// "Фильтр по Кандидатам": the interviews page's extra filter. Its values last
// until the page is shown again.

#include "personnel/candidates/candidates.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class spr_edit2;
namespace db { class Session; }

class filter_kandid : public QDialog {
    Q_OBJECT
public:
    explicit filter_kandid(db::Session& s, QWidget* parent = nullptr);
    // Back to the page's initial state.
    void reset();
    // Puts this window's part into the filter.
    void apply(personnel::candidates::Filter& f) const;
    void chooseVacancy();
    void chooseSource();
    void clearVacancy();
    void clearSource();

    QComboBox* resultList() const { return result_; }
    QComboBox* statusList() const { return status_; }
    QDateEdit* stajFrom() const { return stajFrom_; }
    QDateEdit* stajTo() const { return stajTo_; }
    QDateEdit* staj2From() const { return staj2From_; }
    QDateEdit* staj2To() const { return staj2To_; }
    QLineEdit* vacancy() const { return doljn_; }
    QLineEdit* source() const { return istok_; }
    spr_edit2* directory() const { return dir_; }
    double vacancyId() const { return iddoljn_; }
    double sourceId() const { return idistok_; }

private:
    void pick(int kind, double& id, QString& name, QLineEdit* field);
    QLineEdit* doljn_;
    QLineEdit* istok_;
    QComboBox* result_;
    QComboBox* status_;
    QDateEdit* stajFrom_;
    QDateEdit* stajTo_;
    QDateEdit* staj2From_;
    QDateEdit* staj2To_;
    spr_edit2* dir_;
    double iddoljn_ = 0, idistok_ = 0;
    QString doljnName_, istokName_;
};

namespace personnel {
// A date field whose empty value (the lowest date) shows blank.
QDateEdit* CandidateDateField(QWidget* parent, const QString& objectName);
// The field's date; the empty date when blank.
QDate DateOf(const QDateEdit* e);
void SetDate(QDateEdit* e, const QDate& d);
} // namespace personnel
