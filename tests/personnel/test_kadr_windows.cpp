// The employee export, its column choice and the birthday list as a user
// drives them: the choice that opens with the export, closed without "Ok !"
// or ticked, the grid and its workbook; the birthday period refused outside
// the year with the focus on the date at fault, the rows and their export;
// the two items of the employees page's "Отчеты" menu.

#include "core/db/session.h"
#include "core/ui/grid.h"
#include "personnel/ui/reports/kadr.h"
#include "personnel/ui/reports/vvodperiod.h"
#include "personnel/ui/reports/vyborka.h"
#include "personnel/ui/reports_menu.h"
#include "reporting/xlsx/workbook.h"
#include "tests/support/staff_fixture.h"
#include "tests/warehouse/catalogue/modal_script.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

using namespace testing;

namespace {

// Two employees, each with one contract in the same division. Иванов is inserted first but sorts
// after Борисов, and their birthdays fall in March and December, so a one-month period finds just
// one of them.
struct Fixture : StaffFixture {
    bool ok = false;
    double till = 0;
    Fixture()
    {
        copyForm(QStringLiteral("export.xlsx"));
        ok = open();
        if (!ok) return;
        till = pod(tt(org(QStringLiteral("ООО Ромашка")), QStringLiteral("Магазин 1")), QStringLiteral("Касса"));
        const double a = employee(QStringLiteral("Иванов"), QStringLiteral("Иван"), QDate(1980, 3, 15));
        // Иванов has both orders, with different numbers and dates, which lets the tests tell the
        // two order columns apart. His dismissal flag isn't set, so he remains in the birthday
        // list despite the dismissal order.
        s.exec(QStringLiteral("update kart set nprikaz = '12', dprikaz = '2015-02-01', nprikaz2 = '3-у',"
                              " dprikaz2 = '2020-05-31' where id = ?"),
               {a});
        contract(a, QStringLiteral("Кассир"));
        contract(employee(QStringLiteral("Борисов"), QStringLiteral("Борис"), QDate(1990, 12, 20)),
                 QStringLiteral("Продавец"));
        s.PCommit();
    }
    double employee(const QString& fam, const QString& im, const QDate& birthday)
    {
        const double id = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, fio2, birthday) values (?, ?, ?, ?, ?)"),
               {id, fam, im, db::UpperTwin(fam + u' ' + im), birthday});
        return id;
    }
    // tclose isn't named in the insert; the window's default of working contracts only still finds
    // these contracts.
    void contract(double idkart, const QString& doljn)
    {
        s.exec(QStringLiteral("insert into dog (id, idkart, idpod, doljn, dat) values (?, ?, ?, ?, '2020-01-01')"),
               {s.GenId(QStringLiteral("dog")), idkart, till, doljn});
    }
};

// Reads the titles by model column, so moving or hiding columns in the view doesn't change the
// result.
QStringList titles(const QAbstractItemModel* m)
{
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c) out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

QStringList row(const QAbstractItemModel* m, int r)
{
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c) out << m->data(m->index(r, c)).toString();
    return out;
}

} // namespace

// The tests press the windows' own buttons by object name. Windows that open on the way are
// answered by steps queued in a ClosingScript, and messages and opened files are read back from
// the fixture's ui.
class TestKadrWindows : public QObject {
    Q_OBJECT
private slots:
    void exportOpensTheColumnChoice();
    void birthdayPeriodRefusedOutsideTheYear();
    void birthdayListBuiltAndExported();
    void menuItemsOpenTheWindows();
};

void TestKadrWindows::exportOpensTheColumnChoice()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    // One choice window serves all the showings of the export, which is how its flags last from
    // one to the next. It is declared before w and so outlives it.
    vyborka choice;
    kadr w(f.s, choice);
    // the first showing offers the name and the birth date, but closing without "Ok !" chooses nothing
    ClosingScript script;
    // The step is queued before show(), because showing the export opens the choice and an answer
    // has to be ready for it.
    script.then<vyborka>([](vyborka* v) {
        QVERIFY(v->box(0)->isChecked());
        QVERIFY(v->box(1)->isChecked());
        // Boxes are numbered in the order of the export columns, and box 18, the hiring order, is
        // the last.
        for (int i = 2; i < personnel::reports::kExportColumns; ++i) QVERIFY(!v->box(i)->isChecked());
        QCOMPARE(v->box(18)->text(), QStringLiteral("Приказ прием"));
        v->reject();
    });
    w.show();
    // The choice opens from the event loop after show() has returned, so the test has to wait for
    // it.
    QTRY_VERIFY(script.done());
    // An empty choice still gives one row for each card, only without columns. The row count shows
    // that the grid was filled.
    QTRY_COMPARE(w.model()->rowCount(), 2);
    QCOMPARE(w.model()->columnCount(), 0);

    // "Параметры": the hiring and dismissal orders ticked, "Ok !"
    script.then<vyborka>([](vyborka* v) {
        // Only the two orders are ticked here. The name and the birth date are still on from the
        // first showing, which is why four columns follow.
        v->box(17)->setChecked(true);
        v->box(18)->setChecked(true);
        ModalScript::click(v, "ok");
    });
    ModalScript::click(&w, "params");
    QTRY_VERIFY(script.done());
    QCOMPARE(titles(w.model()), (QStringList{"ФИО", "Дата рождения", "Приказ увольнение", "Приказ прием"}));
    QCOMPARE(row(w.model(), 0), (QStringList{"Борисов Борис", "20.12.1990", "", ""}));
    QCOMPARE(row(w.model(), 1), (QStringList{"Иванов Иван", "15.03.1980", "3-у от 31.05.2020", "12 от 01.02.2015"}));

    // the grid's order of columns is what the workbook gets, a hidden column is left out
    QHeaderView* h = w.view()->horizontalHeader();
    // After the move the columns read 0, 3, 1, 2. moveSection works with visual positions while
    // setColumnHidden takes the model column, so the 2 hides the dismissal order wherever it
    // stands. The workbook gets name, hiring order and birth date.
    h->moveSection(3, 1);
    w.view()->setColumnHidden(2, true);
    ModalScript::click(&w, "excel");
    // Checked before the file, so that a failed export shows its message and not just a missing
    // workbook.
    QVERIFY2(f.ui.texts(QStringLiteral("error")).isEmpty(), qPrintable(f.ui.texts().join(u'\n')));
    QCOMPARE(f.ui.opened, QStringList{w.lastWorkFile()});
    xlsx::Workbook wb;
    QVERIFY(wb.open(w.lastWorkFile()));
    xlsx::Sheet* sh = wb.sheet(1);
    QCOMPARE(sh->lastRow(), 3);
    QCOMPARE(sh->lastColumn(), 3);
    QCOMPARE(sh->text(1, 1), QStringLiteral("ФИО"));
    QCOMPARE(sh->text(1, 2), QStringLiteral("Приказ прием"));
    QCOMPARE(sh->text(1, 3), QStringLiteral("Дата рождения"));
    // Row 1 holds the titles and row 2 Борисов, so Иванов is in row 3.
    QCOMPARE(sh->text(3, 1), QStringLiteral("Иванов Иван"));
    QCOMPARE(sh->text(3, 2), QStringLiteral("12 от 01.02.2015"));
    QCOMPARE(sh->text(3, 3), QStringLiteral("15.03.1980"));
    w.hide();

    // the next showing opens the choice as it was left; closing it keeps the flags
    script.then<vyborka>([](vyborka* v) {
        // The box is unticked and the window then closed without "Ok !": the hiring order must
        // stay chosen and the grid keep its four columns.
        QVERIFY(v->box(18)->isChecked());
        v->box(18)->setChecked(false);
        v->reject();
    });
    w.show();
    QTRY_VERIFY(script.done());
    QTRY_COMPARE(w.model()->columnCount(), 4);
    QVERIFY(choice.choice()[18]);
    QVERIFY(script.unexpected.isEmpty());
    w.hide();
}

void TestKadrWindows::birthdayPeriodRefusedOutsideTheYear()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    vvodperiod w(f.s);
    // Set before show(), as showing the window puts both dates on today; with a fixed day the year
    // limit is always 2027.
    w.setToday(QDate(2027, 6, 10));
    w.show();
    QCOMPARE(w.from()->date(), QDate(2027, 6, 10));
    QCOMPARE(w.to()->date(), QDate(2027, 6, 10));
    QVERIFY(!w.dismissed()->isChecked());
    QVERIFY(w.activeOnly()->isChecked());
    QCOMPARE(w.dismissed()->text(), QStringLiteral("Выводить с признаком \"Уволен\""));

    struct Case {
        QDate from, to;
        QDateEdit* focus;
    };
    // The focus goes to the date that is outside 2027. In the last case both are, and the start
    // wins, in keeping with CheckBirthdayPeriod.
    const Case cases[] = {
        {{2027, 12, 15}, {2028, 1, 15}, w.to()},
        {{2026, 12, 31}, {2027, 1, 31}, w.from()},
        {{2026, 12, 31}, {2028, 1, 1}, w.from()},
    };
    for (const Case& c : cases) {
        // Messages add up in the fixture's ui, and each case expects exactly one warning.
        f.ui.clear();
        w.from()->setDate(c.from);
        w.to()->setDate(c.to);
        // Moves the focus away from both dates. Otherwise the third case would pass on the focus
        // left by the second, as both expect the start date.
        w.findChild<QPushButton*>(QStringLiteral("close"))->setFocus();
        ModalScript::click(&w, "build");
        QCOMPARE(f.ui.texts(QStringLiteral("warning")), QStringList{"Выборка возможна в пределах текущего года"});
        // focusWidget() gives the child last given the focus within this window, so the check also
        // works when the window isn't the active one.
        QCOMPARE(w.focusWidget(), c.focus);
        // The period is refused before the work table is created.
        QVERIFY(!w.table().isCreated());
    }
    // nothing built: "Экспорт" makes no workbook
    ModalScript::click(&w, "excel");
    QVERIFY(f.ui.opened.isEmpty());
    w.hide();
}

// Runs the list for March and exports it, then runs it again for December in the same window,
// where the second result has to replace the first.
void TestKadrWindows::birthdayListBuiltAndExported()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    vvodperiod w(f.s);
    w.setToday(QDate(2027, 6, 10));
    w.show();
    w.from()->setDate(QDate(2027, 3, 1));
    w.to()->setDate(QDate(2027, 3, 31));
    ModalScript::click(&w, "build");
    QVERIFY(f.ui.messages.isEmpty());
    QCOMPARE(titles(w.model()), (QStringList{"ФИО", "Д.рожд.", "Должность", "Подразделение", "Уволен"}));
    QCOMPARE(w.model()->rowCount(), 1);
    // The cells are those the work table holds: the date already as text, shop and division
    // joined, and the dismissal flag as 0.
    QCOMPARE(row(w.model(), 0), (QStringList{"Иванов Иван", "15.03.1980", "Кассир", "Магазин 1/Касса", "0"}));

    ModalScript::click(&w, "excel");
    QCOMPARE(f.ui.opened, QStringList{w.lastWorkFile()});
    xlsx::Workbook wb;
    QVERIFY(wb.open(w.lastWorkFile()));
    xlsx::Sheet* sh = wb.sheet(1);
    QCOMPARE(sh->lastRow(), 2);
    QCOMPARE(sh->text(1, 2), QStringLiteral("Д.рожд."));
    QCOMPARE(sh->text(2, 4), QStringLiteral("Магазин 1/Касса"));

    // a second run rebuilds the table: December has another employee
    w.from()->setDate(QDate(2027, 12, 1));
    w.to()->setDate(QDate(2027, 12, 31));
    ModalScript::click(&w, "build");
    // Still one row: had the second run added to the table, Иванов from March would be here as
    // well.
    QCOMPARE(w.model()->rowCount(), 1);
    QCOMPARE(row(w.model(), 0).first(), QStringLiteral("Борисов Борис"));
    w.hide();
    // showing again puts both dates on today
    w.show();
    QCOMPARE(w.from()->date(), QDate(2027, 6, 10));
    QCOMPARE(w.to()->date(), QDate(2027, 6, 10));
    w.hide();
}

// Installs the two reports and calls them as the menu would, with the main window as parent.
void TestKadrWindows::menuItemsOpenTheWindows()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    QWidget main;
    personnel::InstallKadrReports(main, f.s);
    using personnel::PersonnelReport;
    QVERIFY(bool(personnel::personnelReport(PersonnelReport::EmployeeExport)));
    QVERIFY(bool(personnel::personnelReport(PersonnelReport::Birthdays)));

    ClosingScript script;
    QString exportTitle, birthdaysTitle;
    int rows = -1;
    // Steps are used up in the order they are queued. The choice comes before the export step,
    // since it opens as soon as the export is shown; accepted untouched, it leaves the two default
    // columns.
    script.then<vyborka>([](vyborka* v) { ModalScript::click(v, "ok"); });
    script.then<kadr>([&](kadr* k) {
        // Title and row count are copied out while the window is still open and compared after the
        // call has returned.
        exportTitle = k->windowTitle();
        QTRY_COMPARE(k->model()->columnCount(), 2);
        rows = k->model()->rowCount();
        ModalScript::click(k, "ok");
    });
    personnel::personnelReport(PersonnelReport::EmployeeExport)(&main);
    // No waiting here, unlike after show(): the call returns only when the window has been closed,
    // so the steps must be done by now.
    QVERIFY(script.done());
    QCOMPARE(exportTitle, QStringLiteral("Кадровые отчеты"));
    QCOMPARE(rows, 2);

    script.then<vvodperiod>([&](vvodperiod* v) {
        birthdaysTitle = v->windowTitle();
        ModalScript::click(v, "close");
    });
    personnel::personnelReport(PersonnelReport::Birthdays)(&main);
    QVERIFY(script.done());
    QCOMPARE(birthdaysTitle, QStringLiteral("Дни рождения сотрудников"));
    QVERIFY(script.unexpected.isEmpty());
    // The installed functions are kept outside this test, while main and the fixture's session end
    // with it. Clearing them ensures that no later call runs with either.
    personnel::personnelReport(PersonnelReport::EmployeeExport) = nullptr;
    personnel::personnelReport(PersonnelReport::Birthdays) = nullptr;
}

QTEST_MAIN(TestKadrWindows)
#include "test_kadr_windows.moc"
