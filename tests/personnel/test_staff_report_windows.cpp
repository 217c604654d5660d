// The dismissed, vacation, tariff and order report windows driven as a user
// does: their places on the "Отчеты" menu, showing resets the filters and
// runs the query, a changed filter waits for "Применить", "Excel" writes the
// rows shown (and says so when it cannot), and the tariff journal's trade
// point and division pickers.

#include "core/db/session.h"
#include "core/ui/grid.h"
#include "personnel/ui/employees_tab.h"
#include "personnel/ui/reports/RepOtp2.h"
#include "personnel/ui/reports/RepOtpusk.h"
#include "personnel/ui/reports/RepUvol.h"
#include "personnel/ui/reports/hist_tarif.h"
#include "personnel/ui/reports/rep_prikaz.h"
#include "personnel/ui/reports_menu.h"
#include "personnel/vacations/vacations.h"
#include "reporting/xlsx/workbook.h"
#include "tests/support/staff_fixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testing;
namespace vac = personnel::vacations;

namespace {

// Rows, filter dates and expected texts are computed from the current date, because the windows
// fall back to a period of today to today; a fixed date would lie outside that default filter.
QDate Today()
{
    return QDate::currentDate();
}

// Finds the button by its object name. It returns void because QVERIFY2 expands to a plain return,
// which leaves this helper but not the calling test: the failure is recorded and the caller goes
// on. The enabled check comes first, since a disabled button would swallow the click without a
// trace.
void Click(QWidget* w, const char* name)
{
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Returns null when no date edit has that object name; callers use the result unchecked, so a
// renamed widget must be renamed here too.
QDateEdit* Date(QWidget* w, const char* name)
{
    return w->findChild<QDateEdit*>(QString::fromLatin1(name));
}

QLineEdit* Edit(QWidget* w, const char* name)
{
    return w->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Two employees, committed and with no orders, vacations or tariff changes; a test adds what it
// needs and commits again.
struct Fixture : StaffFixture {
    bool ok = false;
    double ivanov = 0, petrov = 0;
    Fixture()
    {
        // A failed open is only noted in ok, as a QVERIFY here would leave the constructor without
        // stopping the test. Tests therefore check ok before touching the ids, which stay 0 after
        // a failure.
        ok = open();
        if (!ok) return;
        ivanov = card(QStringLiteral("Иванов"), QStringLiteral("Иван"));
        petrov = card(QStringLiteral("Петров"), QStringLiteral("Петр"));
        s.PCommit();
    }
    // Inserts an employee and returns the new id, leaving the commit to the caller. fio2 holds the
    // upper-case twin of surname and name, so "Иванов" and "Иван" give the "ИВАНОВ ИВАН" that
    // later tests compare with.
    double card(const QString& fam, const QString& im)
    {
        const double id = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, fio2, datstaj) values (?, ?, ?, ?, ?)"),
               {id, fam, im, db::UpperTwin(fam + u' ' + im), Today().addYears(-1)});
        return id;
    }
    void vacation(double idkart, const QDate& d1)
    {
        // The period is added first and read back, so that only its dates are changed before it is
        // written again.
        vac::Period p = vac::ReadPeriod(s, vac::AddPeriod(s, idkart, vac::Taken));
        p.d1 = d1;
        // Both ends count, so 13 days after the start makes a 14-day vacation: the 1st to the
        // 14th, for example. The vacations window is expected to show that 14.
        p.d2 = d1.addDays(13);
        vac::WritePeriod(s, p);
    }
};

} // namespace

// QtTest runs the private slots as separate tests. Each builds its own Fixture, so none relies on
// rows left by another.
class TestStaffReportWindows : public QObject {
    Q_OBJECT
private slots:
    void menuItemsRegistered();
    void vacationsWindowResetsAndWaitsForApply();
    void excelWritesTheRowsShownOrSaysWhy();
    void tariffJournalPickers();
};

void TestStaffReportWindows::menuItemsRegistered()
{
    Fixture f;
    QVERIFY(f.ok);
    using R = personnel::PersonnelReport;
    // The openers live outside this test and could already be set; emptying them first proves that
    // InstallReportWindows fills them.
    for (R r : {R::Dismissed, R::VacationBalances, R::VacationList, R::TariffJournal, R::Orders})
        personnel::personnelReport(r) = nullptr;
    QWidget main;
    personnel::reports::InstallReportWindows(f.s, &main);
    for (R r : {R::Dismissed, R::VacationBalances, R::VacationList, R::TariffJournal, R::Orders})
        QVERIFY2(bool(personnel::personnelReport(r)), qPrintable(personnel::PersonnelReportCaption(r)));
    // each opener shows its own window, modal over the main window
    const QList<QPair<R, QString>> windows{{R::Dismissed, QStringLiteral("Уволенные сотрудники")},
                                           {R::VacationBalances, QStringLiteral("Отчет по отпускам")},
                                           {R::VacationList, QStringLiteral("Отпуска")},
                                           {R::TariffJournal, QStringLiteral("Журнал изменения тарифов")},
                                           {R::Orders, QStringLiteral("Отчет по Приказам за период")}};
    for (const auto& [r, caption] : windows) {
        QString seen;
        // The opener does not return until its dialog closes, so the check is queued beforehand
        // and runs inside the dialog's own event loop. It reads the title, then presses "ok" to
        // let the opener return. With no modal dialog, seen stays empty and the comparison below
        // fails.
        QTimer::singleShot(0, &main, [&] {
            auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!w) return;
            seen = w->windowTitle();
            Click(w, "ok");
        });
        personnel::personnelReport(r)(&main);
        QCOMPARE(seen, caption);
    }
    QVERIFY(f.ui.messages.isEmpty());
}

void TestStaffReportWindows::vacationsWindowResetsAndWaitsForApply()
{
    Fixture f;
    QVERIFY(f.ok);
    f.vacation(f.ivanov, Today());
    f.vacation(f.petrov, Today());
    // This one ends 27 days ago, so it does not touch today and must be missing from the first
    // result: two rows out of three.
    f.vacation(f.petrov, Today().addDays(-40));
    f.s.PCommit();

    RepOtp2 w(f.s);
    w.show();
    QCOMPARE(w.model()->rowCount(), 2); // today's, as the period starts and ends today
    QCOMPARE(w.model()->data(w.model()->index(0, 0)).toString(), QStringLiteral("Иванов Иван"));
    QCOMPARE(w.model()->data(w.model()->index(1, 3)).toString(), QStringLiteral("14"));

    // a filter changes nothing until "Применить"
    Date(&w, "dateFrom")->setDate(Today().addDays(-60));
    // Lower case on purpose: the search must find "Петров Петр" whatever the case. With the start
    // moved back 60 days, both of his vacations match and Иванов drops out, the older vacation
    // coming first.
    Edit(&w, "fio")->setText(QStringLiteral("петр"));
    QCOMPARE(w.model()->rowCount(), 2);
    Click(&w, "apply");
    QCOMPARE(w.rows().size(), 2);
    QCOMPARE(w.rows().at(0).fio, QStringLiteral("Петров Петр"));
    QCOMPARE(w.rows().at(0).d1, Today().addDays(-40));

    // showing again resets the period to today and empties the search
    w.hide();
    w.show();
    QCOMPARE(Date(&w, "dateFrom")->date(), Today());
    QCOMPARE(Date(&w, "dateTo")->date(), Today());
    QVERIFY(Edit(&w, "fio")->text().isEmpty());
    QCOMPARE(w.model()->rowCount(), 2);

    // by keyboard: the filters in their order, then the grid and the buttons
    QStringList order;
    QWidget* at = Date(&w, "dateFrom");
    // The focus chain is a ring, so the walk needs a limit of its own. Only named direct children
    // that take Tab count, which skips inner parts such as the line edit inside a date edit.
    for (int guard = 0; guard < 200 && order.size() < 7; ++guard, at = at->nextInFocusChain())
        if (at->parentWidget() == &w && (at->focusPolicy() & Qt::TabFocus) && !at->objectName().isEmpty())
            order << at->objectName();
    QCOMPARE(order, (QStringList{"dateFrom", "dateTo", "fio", "apply", "grid", "excel", "ok"}));

    // the balances have no filters: every employee
    RepOtpusk b(f.s);
    b.show();
    // Three vacations still give two rows, as the rows here are employees and not periods.
    QCOMPARE(b.model()->rowCount(), 2);
    QVERIFY(f.ui.messages.isEmpty());
}

void TestStaffReportWindows::excelWritesTheRowsShownOrSaysWhy()
{
    Fixture f;
    QVERIFY(f.ok);
    // Only Иванов gets an order, dated today to fall within the default period, hence one row for
    // two employees.
    f.s.exec(QStringLiteral("update kart set nprikaz = '5-к', dprikaz = ? where id = ?"), {Today(), f.ivanov});
    f.s.PCommit();

    rep_prikaz w(f.s);
    w.show();
    QCOMPARE(w.model()->rowCount(), 1);
    // without its template the workbook is not made, and the user is told
    Click(&w, "excel");
    QCOMPARE(f.ui.texts(QStringLiteral("error")).size(), 1);
    QVERIFY(w.lastWorkFile().isEmpty());
    QVERIFY(f.ui.opened.isEmpty());
    // Drops the expected error, so that the next check of messages covers only the second attempt.
    f.ui.clear();

    f.copyForm(QStringLiteral("приказы.xlsx"));
    // dates typed but not applied: the workbook names the period of the rows it holds
    Date(&w, "dateFrom")->setDate(Today().addDays(-300));
    Click(&w, "excel");
    QVERIFY(f.ui.messages.isEmpty());
    QVERIFY(!w.lastWorkFile().isEmpty());
    QCOMPARE(f.ui.opened, QStringList{w.lastWorkFile()});
    xlsx::Workbook wb;
    QVERIFY(wb.open(w.lastWorkFile()));
    const QString day = Today().toString(QStringLiteral("dd.MM.yyyy"));
    // Taken from the edited field, the period would start 300 days earlier; both dates are today
    // because that was the last query run.
    QCOMPARE(wb.sheet(1)->text(2, 1), QStringLiteral("по Приказам за период ") + day + QStringLiteral(" - ") + day);
    QCOMPARE(wb.sheet(1)->text(5, 1), QStringLiteral("ИВАНОВ ИВАН"));
    QCOMPARE(wb.sheet(1)->text(5, 3), QStringLiteral("№ 5-к от ") + day);
    // Data starts at row 5, so an empty row 6 shows that exactly one employee was written.
    QCOMPARE(wb.sheet(1)->text(6, 1), QString());

    // the dismissed report writes its own template
    f.copyForm(QStringLiteral("текучка.xlsx"));
    RepUvol u(f.s);
    u.show();
    // Nobody is dismissed, and an empty result must still produce a workbook without any message.
    QCOMPARE(u.model()->rowCount(), 0);
    Click(&u, "excel");
    QVERIFY(!u.lastWorkFile().isEmpty());
    QVERIFY(f.ui.messages.isEmpty());
}

void TestStaffReportWindows::tariffJournalPickers()
{
    Fixture f;
    QVERIFY(f.ok);
    const double org = f.org(QStringLiteral("ООО Ромашка"));
    const double tt1 = f.tt(org, QStringLiteral("Магазин 1")), tt2 = f.tt(org, QStringLiteral("Магазин 2"));
    const double kassa = f.pod(tt1, QStringLiteral("Касса")), zal = f.pod(tt2, QStringLiteral("Зал"));
    // Ties an employee to a division through a dog row, then records a rate change from 100 to 200
    // dated today, inside the default period. The caller commits.
    auto change = [&](double idkart, double idpod) {
        const double dog = f.s.GenId(QStringLiteral("dog"));
        f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod, doljn, dat) values (?, ?, ?, 'Кассир', ?)"),
                 {dog, idkart, idpod, Today()});
        f.s.exec(QStringLiteral("insert into history (id, iddog, dat, tarif, ntarif) values (?, ?, ?, 100, 200)"),
                 {f.s.GenId(QStringLiteral("dog")), dog, Today()});
    };
    change(f.ivanov, kassa);
    change(f.petrov, zal);
    f.s.PCommit();

    int divisionAsked = 0;
    double askedFor = 0;
    // auto takes copies, which is needed because the accessors return references to the very
    // objects replaced below.
    auto keepTt = personnel::chooseTradePoint();
    auto keepPod = personnel::chooseDivision();
    personnel::chooseTradePoint() = [&]() -> std::optional<personnel::Place> {
        return personnel::Place{tt1, QStringLiteral("Магазин 1")};
    };
    // Counts the calls and keeps the trade point passed in, so the test can tell a picker that
    // never opened from one opened for the wrong place.
    personnel::chooseDivision() = [&](double idtt) -> std::optional<personnel::Place> {
        ++divisionAsked;
        askedFor = idtt;
        return personnel::Place{kassa, QStringLiteral("Касса")};
    };

    hist_tarif w(f.s);
    w.show();
    QCOMPARE(w.model()->rowCount(), 2);
    // The old rate is the cell's main text and the new one its second line. Both employees have
    // the same rates, so it does not matter which comes first.
    QCOMPARE(w.model()->data(w.model()->index(0, 3)).toString(), QStringLiteral("100,00/0ч."));
    QCOMPARE(w.model()->data(w.model()->index(0, 3), grid::SecondLineRole).toString(), QStringLiteral("200,00/0ч."));
    // the division picker waits for a trade point
    Click(&w, "chooseDivision");
    QCOMPARE(divisionAsked, 0);
    Click(&w, "chooseTradePoint");
    QCOMPARE(w.idtt(), tt1);
    QCOMPARE(Edit(&w, "tradePoint")->text(), QStringLiteral("Магазин 1"));
    QCOMPARE(w.model()->rowCount(), 2); // until "Применить"
    Click(&w, "apply");
    // Only the change in "Касса" belongs to the first trade point, which leaves Иванов.
    QCOMPARE(w.rows().size(), 1);
    QCOMPARE(w.rows().at(0).fio2, QStringLiteral("ИВАНОВ ИВАН"));
    Click(&w, "chooseDivision");
    QCOMPARE(divisionAsked, 1);
    QCOMPARE(askedFor, tt1);
    QCOMPARE(w.idpod(), kassa);
    // another trade point clears the division; the division's reset keeps the trade point
    Click(&w, "chooseTradePoint");
    QCOMPARE(w.idpod(), 0.0);
    QVERIFY(Edit(&w, "division")->text().isEmpty());
    Click(&w, "chooseDivision");
    Click(&w, "clearDivision");
    QCOMPARE(w.idpod(), 0.0);
    QCOMPARE(w.idtt(), tt1);
    // the trade point's reset clears both
    Click(&w, "chooseDivision");
    Click(&w, "clearTradePoint");
    QCOMPARE(w.idtt(), 0.0);
    QCOMPARE(w.idpod(), 0.0);
    // showing again resets the places
    Click(&w, "chooseTradePoint");
    w.hide();
    w.show();
    QCOMPARE(w.idtt(), 0.0);
    QCOMPARE(w.rows().size(), 2);

    personnel::chooseTradePoint() = keepTt;
    personnel::chooseDivision() = keepPod;
    QVERIFY(f.ui.messages.isEmpty());
}

// The windows need a QApplication, which this main creates. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestStaffReportWindows)
#include "test_staff_report_windows.moc"
