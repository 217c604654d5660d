/*
 * Shows amounts per item for the twelve months of a year, for write-offs or for sales depending on
 * the mode. The constructor lays out the columns once, build() checks the typed year and fills the
 * work table, and excel() exports it. The year and mode of the last build are kept apart from the
 * current ones, so an export matches the table even after the user changes the input.
 */
#include "VedVyb.h"

#include "core/ui/controls.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

using namespace reporting::stock;

namespace {
// Indexed from 0, while the month fields start at MES1. The bytes are UTF-8 and must be read with
// fromUtf8().
const char* const kMonths[] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                               "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
}

VedVyb::VedVyb(db::Session& s, QWidget* parent)
    : ReportWindow(QStringLiteral("VedVyb"), QStringLiteral("Ведомость по списанию"), parent), s_(s)
{
    // the current year, not a year fixed when the program was written
    year_ = new QLineEdit(QString::number(QDate::currentDate().year()), this);
    year_->setObjectName(QStringLiteral("year"));
    year_->setMaximumWidth(80);
    // Enter in the year field starts the report.
    connect(year_, &QLineEdit::returnPressed, this, [this] { Sformirovat(); });
    inputs()->addWidget(ui::BuddyLabel(this, QStringLiteral("Год"), year_));
    inputs()->addWidget(year_);
    inputs()->addStretch(1);

    ReportModel* m = model();
    QList<ReportColumn> columns{
        {QStringLiteral("Наименование"), 260, [m](int r) { return m->text(r, QStringLiteral("NAMET")); },
         [m](int r) {
             QStringList parts;
             for (const char* f : {"NAMEG", "KODT", "KODT5"})
                 if (!m->text(r, QString::fromLatin1(f)).isEmpty()) parts << m->text(r, QString::fromLatin1(f));
             return parts.join(QLatin1Char(' '));
         }},
    };
    // Month k pairs field MESk with caption k - 1, so MES1 stands under the first name. Zero
    // months stay blank, while the ИТОГО column prints its amount even at zero.
    for (int k = 1; k <= 12; ++k) {
        const QString f = QStringLiteral("MES%1").arg(k);
        columns.append({QString::fromUtf8(kMonths[k - 1]), 80,
                        [m, f](int r) { return common::IsZeroAmount(m->num(r, f)) ? QString() : Money(m->num(r, f)); }, {}, true});
    }
    columns.append({QStringLiteral("ИТОГО"), 90, [m](int r) { return Money(m->num(r, QStringLiteral("ITOG"))); }, {}, true});
    showColumns(columns);
    // A negative IDTOVAR marks a totals row, which is coloured and bold; other rows keep the
    // default look.
    auto totals = [m](int r) { return m->num(r, QStringLiteral("IDTOVAR")) < 0; };
    m->rowColour = [totals](int r) { return totals(r) ? mainwin::colors::lavender() : QColor(); };
    m->rowFont = [totals](int r) -> QVariant {
        if (!totals(r)) return {};
        QFont f;
        f.setBold(true);
        return f;
    };
}

// Only 4 selects sales; any other value falls back to 2, so ttype_ holds one of the two. The
// view's accessible name is set after the title because it copies it.
void VedVyb::setMode(int ttype)
{
    ttype_ = ttype == 4 ? 4 : 2;
    setWindowTitle(ttype_ == 4 ? QStringLiteral("Ведомость по продажам") : QStringLiteral("Ведомость по списанию"));
    view()->setAccessibleName(windowTitle());
}

void VedVyb::prepare()
{
    ResetGoodsFilter();
    filterLabel()->clear();
}

bool VedVyb::build()
{
    bool ok = false;
    const int year = year_->text().trimmed().toInt(&ok);
    // Rejects the input before the work table is touched, so the last report stays intact. The
    // field gets the focus with its text selected, ready to be overtyped.
    if (!ok || year < 1 || year > 9999) {
        // a year that is not a whole number builds nothing
        year_->setFocus();
        year_->selectAll();
        return false;
    }
    reporting::FillProgress wait(0);
    VedVybInput in;
    in.ttype = ttype_;
    in.year = year;
    in.filter = warehouse::goodsFilter();
    BuildVedVyb(s_, in, table_);
    // Recorded only after the table has been filled, so these two describe its contents and not a
    // rejected input.
    builtYear_ = year;
    builtType_ = ttype_;
    return true;
}

// Takes year and type from the last build; reading the field here could head the sheet with a year
// the table does not hold.
reporting::Result VedVyb::excel(QString* workFile)
{
    VedVybInput in;
    in.ttype = builtType_;
    in.year = builtYear_;
    return ExcelVedVyb(table_, in, filterText(), workFile);
}
