#pragma once
// The journal of tariff changes over a period ("Журнал изменения тарифов"):
// each logged change of a contract with the employee, the position and the
// contract's place, narrowed to a trade point or a division of it.

#include "personnel/employees/employees.h"
#include "reporting/report.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db { class Session; }

namespace personnel::reports {

struct TariffFilter {
    QDate from, to;
    double idtt = 0;  // 0: any trade point
    double idpod = 0; // 0: any division
    QString fio;      // part of the name; blank: any
};

struct TariffRow {
    double id = 0;
    QDate dat;
    QString fio2, doljn;
    double tarif = 0, tarif2 = 0, tarif3 = 0, tarif4 = 0;
    double ntarif = 0, ntarif2 = 0, ntarif3 = 0, ntarif4 = 0;
    QString org, tt, pod;
};

// The one statement of the report's rows.
Query HistTarifQuery(const TariffFilter& f);
// Changes whose day lies in from..to (both included), by name, position and day.
QList<TariffRow> ZaprosHistTarif(db::Session& s, const TariffFilter& f);

enum TariffColumn { HisDat, HisFio, HisDoljn, HisTarif, HisVysluga, HisPlace, HisColumns };
QString HistTitle(int column);
// A cell's two lines: before and after the change for the rates, the
// employer over trade point "/" division for the place.
struct TwoLines {
    QString first, second;
};
TwoLines HistCell(const TariffRow& r, int column);

// "история.xls": A day (date), B name, C position, D and E the two lines of
// the rates, F employer and place, each pair of lines in one cell.
reporting::Result ExcelHistTarif(const QList<TariffRow>& rows, QString* workFile);

} // namespace personnel::reports
