#pragma once
// Work patents of foreign employees and the payments that keep them in
// force: one patent's record, its payments in period order, the paid-until
// date, and the checks of the periods paid for.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

namespace db { class Session; }

namespace personnel::patents {

// What an empty date is written as.
QDate EmptyDate();

struct Patent {
    QString ser, num;
    QDate dat, datend;
    bool archived = false;
};
Patent ReadPatent(db::Session& s, double id);
// ser and num trimmed, dat, datend (empty date when none), tclose. Not committed.
void WritePatent(db::Session& s, double id, const Patent& p);

struct Payment {
    double id = 0;
    QDate dat, datstart, datend;
};
// The patent's payments by datstart (then id).
QList<Payment> ZaprosPatObrt(db::Session& s, double idpat);
QString PatObrtSql(); // the same list for a grid, one parameter: the patent
// The greatest end of the payments; invalid when there are none.
QDate PaidUntil(const QList<Payment>& payments);

// A new payment: it starts the day after the last listed payment's end, or
// today when there is none; paid today; no end yet. Not committed.
double AddPayment(db::Session& s, double idpat, const QDate& today = QDate::currentDate());
Payment ReadPayment(db::Session& s, double id);
// The patent a payment belongs to (0 when the payment is gone).
double PatentOfPayment(db::Session& s, double id);
void DeletePayment(db::Session& s, double id);

// Why a payment's period cannot be stored: the end before the start, or an
// overlap with another payment of the patent (a period paid twice). "" when
// it may be stored.
QString PeriodRefusal(db::Session& s, double idpat, double id, const QDate& start, const QDate& end);
// Writes the three dates after PeriodRefusal has passed; throws db::Error
// with its text otherwise. Not committed.
void WritePayment(db::Session& s, double id, const Payment& p);

// The payments' breaks in order: where a payment does not start on the day
// after the previous one's end. An overlap is a refusal (the periods cannot be
// saved); a gap is a warning the user may pass.
struct Break {
    QDate previousEnd, start;
    bool overlap = false;
};
QList<Break> CheckPeriods(const QList<Payment>& payments);
// "Ошибка перехода дат в оплате:\r<end>\r<start>\rПродолжить ?"
QString GapQuestion(const Break& b);
// The refusal of an overlap, or of a payment without its period.
QString OverlapText(const Break& b);
QString NoPeriodText(const Payment& p);
// The first payment without a valid period (end missing or before its start); -1 when none.
int FirstIncomplete(const QList<Payment>& payments);

} // namespace personnel::patents
