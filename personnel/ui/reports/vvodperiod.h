#pragma once
// "Дни рождения сотрудников": the employees whose birthday falls in a period
// of the current year, one row per contract; "Экспорт" writes the grid.

#include "personnel/reports/birthdays.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QDateEdit;
namespace db { class Session; }
namespace grid { class GridView; }

class vvodperiod : public QDialog {
    Q_OBJECT
public:
    explicit vvodperiod(db::Session& s, QWidget* parent = nullptr);

    // "Сформировать", "Экспорт"
    void Sformirovat();
    void Export();

    // The day the window takes as today (the current date unless a test says).
    void setToday(const QDate& d) { today_ = d; }
    personnel::reports::BirthdayInput input() const;

    QDateEdit* from() const { return from_; }
    QDateEdit* to() const { return to_; }
    QCheckBox* dismissed() const { return dismissed_; }
    QCheckBox* activeOnly() const { return activeOnly_; }
    grid::GridView* view() const { return view_; }
    reporting::WorkTableModel* model() const { return model_; }
    reporting::WorkTable& table() { return table_; }
    QString lastWorkFile() const { return workFile_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void setWidths();
    QDate today() const { return today_.isValid() ? today_ : QDate::currentDate(); }

    db::Session& s_;
    QDate today_;
    reporting::WorkTable table_{QStringLiteral("tmpr54")};
    QDateEdit *from_, *to_;
    QCheckBox *dismissed_, *activeOnly_;
    grid::GridView* view_;
    reporting::WorkTableModel* model_;
    QString workFile_;
};
