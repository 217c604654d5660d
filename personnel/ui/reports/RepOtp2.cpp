#include "RepOtp2.h"

#include <QDateEdit>
#include <QLineEdit>

using namespace personnel::reports;

RepOtp2::RepOtp2(db::Session& s, QWidget* parent)
    : ReportWindowB(QStringLiteral("RepOtp2"), QStringLiteral("Отпуска"), parent), s_(s)
{
    addPeriod(from_, to_);
    fio_ = addSearch();
    QStringList titles;
    for (int c = 0; c < TakColumns; ++c) titles << Otp2Title(c);
    setColumns(titles, {280, 80, 80, 80, 200, 110}, {TakDays, TakSumma});
    model()->first = [this](int r, int c) { return Otp2Cell(rows_.at(r), c); };
}

void RepOtp2::reset()
{
    from_->setDate(QDate::currentDate());
    to_->setDate(QDate::currentDate());
    fio_->clear();
}

int RepOtp2::query()
{
    rows_ = ZaprosOtp2(s_, from_->date(), to_->date(), fio_->text());
    return int(rows_.size());
}

reporting::Result RepOtp2::excel(QString* workFile)
{
    return ExcelOtp2(rows_, workFile);
}
