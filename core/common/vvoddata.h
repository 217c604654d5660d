/*
 * Lets the user enter one date, today's at construction; commit() refuses a date before
 * common::MinEntryDate() and returns to the day section, which showEvent() also selects.
 */
#pragma once
// "Ввод даты": one date, not before 01.01.1910.

#include "entrydialog.h"

#include <QDate>

class QDateEdit;
class QLabel;

class VvodData : public common::EntryDialog {
    Q_OBJECT
public:
    explicit VvodData(QWidget* parent = nullptr);

    void setDate(const QDate& d);
    QDate date() const;

    QDateEdit* field() const { return edit_; }

protected:
    void showEvent(QShowEvent* e) override;
    QWidget* firstField() const override;
    bool commit() override;

private:
    QLabel* label_;
    QDateEdit* edit_;
};
