// The children, medical documents and patent report windows driven as a
// user does: what showing resets, which filters rebuild at once and which
// wait for "Применить", the medical report's modes, columns and sort button,
// the patent table's month columns, three-line cells and red addresses, the
// workbooks written by "Excel", and the menu items they register.

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"
#include "core/ui/grid.h"
#include "personnel/ui/reports/PatentRep.h"
#include "personnel/ui/reports/RepPat2.h"
#include "personnel/ui/reports/deti_report.h"
#include "personnel/ui/reports/medkn_Rep.h"
#include "personnel/ui/reports_menu.h"
#include "reporting/xlsx/workbook.h"
#include "tests/support/staff_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace testing;
using namespace personnel::reports;

namespace {

// An invalid date turns into a null QVariant, so the insert binds NULL. Employees without a
// registration date and patents without an end date depend on this.
QVariant Dt(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// The tests read ok after construction and skip when the database did not open. The current date
// is read once per fixture, so rows and expected values in one test are counted from the same day.
struct Fixture : StaffFixture {
    bool ok = false;
    const QDate today = QDate::currentDate();
    Fixture()
    {
        // Each "Excel" button needs its template, so the forms are copied for every test;
        // patentControl later deletes one to reach the error path.
        for (const char* form : {"дети.xlsx", "медкнижки.xlsx", "патент.xlsx", "патент2.xlsx"})
            copyForm(QString::fromUtf8(form));
        ok = open();
    }
    // Two fields are the same for everyone because cells are checked against them: the birthday
    // 02.01.1990, and a start date exactly two years back, which must read "2 лет, 0 мес".
    double kart(const QString& fam, int tuvoln = 0, const QDate& datreg = {})
    {
        const double id = s.GenId(QStringLiteral("kart"));
        // fio2 is built here from the same name text as fam and im. The literal 'Ян' stands in
        // both the statement and its parameters, so change the two together.
        s.exec(QStringLiteral("insert into kart (id, fam, im, fio2, tuvoln, datreg, birthday, datstaj) values (?, ?, 'Ян', ?, ?, ?, ?, ?)"),
               {id, fam, db::UpperTwin(fam + QStringLiteral(" Ян")), tuvoln, Dt(datreg), QDate(1990, 1, 2), today.addYears(-2)});
        return id;
    }
    void child(double idkart, const QString& name, const QDate& birthday)
    {
        s.exec(QStringLiteral("insert into deti (id, idkart, name, birthday) values (?, ?, ?, ?)"),
               {s.GenId(QStringLiteral("deti")), idkart, name, birthday});
    }
    // The sum, percent and month are constants: 1000 at 100 percent must show as 1000, and month
    // 12 as "дек". A caller varies only the kind, number and end date; typemed 0 is a book and 1 a
    // policy.
    void med(double idkart, int typemed, const QString& num, const QDate& datend)
    {
        s.exec(QStringLiteral("insert into med (id, idkart, typemed, ser, num, dat, datend, summa, proc, mes) "
                              "values (?, ?, ?, 'М', ?, ?, ?, 1000, 100, 12)"),
               {s.GenId(QStringLiteral("med")), idkart, typemed, num, today.addYears(-1), datend});
    }
    // Returns the new id because payments refer to the patent by it. An invalid end date is stored
    // as NULL.
    double patent(double idkart, const QString& num, const QDate& datend)
    {
        const double id = s.GenId(QStringLiteral("patent"));
        s.exec(QStringLiteral("insert into patent (id, idkart, ser, num, dat, datend) values (?, ?, '77', ?, ?, ?)"),
               {id, idkart, num, today.addYears(-1), Dt(datend)});
        return id;
    }
    // The start of the period is also written as the payment date, so the first two lines of a
    // month cell come out equal in patentTable.
    void payment(double idpat, const QDate& from, const QDate& to)
    {
        s.exec(QStringLiteral("insert into patobrt (id, idpat, dat, datstart, datend) values (?, ?, ?, ?, ?)"),
               {s.GenId(QStringLiteral("patobrt")), idpat, from, from, to});
    }
};

// Takes only the first line of each cell, in the order the model holds the rows, so one comparison
// checks both the filter and the sorting. A cell without lines gives an empty string.
QStringList Column(WorkTableReportWindow& w, int column)
{
    QStringList texts;
    for (int r = 0; r < w.model()->rowCount(); ++r) texts << w.model()->lines(r, column).value(0);
    return texts;
}

// Goes by columnCount, so the size of the result also shows how many columns the current mode has.
QStringList Titles(WorkTableReportWindow& w)
{
    QStringList t;
    for (int c = 0; c < w.model()->columnCount(); ++c) t << w.model()->headerData(c, Qt::Horizontal).toString();
    return t;
}

// Looks a control up by object name and exact widget type. A miss ends the whole run through
// qFatal, so callers use the pointer without a check; renaming a control in a window means
// changing the string here.
template <class T> T* Find(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

} // namespace

// The slots make their own fixture and leave through QSKIP when it did not open, so a machine
// without the database reports skipped tests and not failures.
class TestRecordsReportWindows : public QObject {
    Q_OBJECT
private slots:
    void children();
    void medical();
    void patentControl();
    void patentTable();
    void menu();
};

void TestRecordsReportWindows::children()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    const double a = f.kart(QStringLiteral("Абрамов"));
    // The 1 marks a dismissed employee, who is outside the list the window starts with; his child
    // appears only when the state filter takes in everybody.
    const double b = f.kart(QStringLiteral("Борисов"), 1);
    f.child(a, QStringLiteral("Старший"), f.today.addYears(-20));
    f.child(a, QStringLiteral("Младший"), f.today.addYears(-3));
    f.child(b, QStringLiteral("Дочь"), f.today.addYears(-5));
    f.s.PCommit();

    deti_report w(f.s);
    // Showing the window is enough to fill the grid; no button is pressed before the first check.
    w.show();
    QCOMPARE(Column(w, 1), (QStringList{"Старший", "Младший"}));
    // Born exactly twenty years ago, the child has already reached 20 today.
    QCOMPARE(w.model()->lines(0, 3), QStringList{"20"});
    QCOMPARE(w.model()->lines(1, 2), QStringList{common::DateText(f.today.addYears(-3))});
    // each of the three filters rebuilds at once
    Find<QCheckBox>(w, "onlyYounger")->setChecked(true);
    // The age limit still has its starting value here. The result holds while that value is above
    // 3 and not above 20.
    QCOMPARE(Column(w, 1), QStringList{"Младший"});
    Find<QSpinBox>(w, "years")->setValue(2);
    // The limit is strict: a child of 3 is not younger than 2, so nothing is left.
    QCOMPARE(Column(w, 1), QStringList{});
    Find<QSpinBox>(w, "years")->setValue(14);
    Find<QComboBox>(w, "state")->setCurrentIndex(2);
    // Index 2 takes working and dismissed employees together. The age filter is still on with 14,
    // so the children of 3 and 5 stay and the one of 20 is dropped.
    QCOMPARE(Column(w, 1), (QStringList{"Младший", "Дочь"}));
    // showing again resets only the employee list
    w.hide();
    w.show();
    QCOMPARE(Find<QComboBox>(w, "state")->currentIndex(), 0);
    QVERIFY(Find<QCheckBox>(w, "onlyYounger")->isChecked());
    QCOMPARE(Find<QSpinBox>(w, "years")->value(), 14);
    // With the employee list back at its first entry the dismissed parent's child goes, while the
    // kept age filter still hides the child of 20.
    QCOMPARE(Column(w, 1), QStringList{"Младший"});

    QTest::mouseClick(w.excelButton(), Qt::LeftButton);
    QVERIFY(f.ui.messages.isEmpty());
    // Exactly one file must have been handed over for opening, with no message shown on the way.
    QCOMPARE(f.ui.opened.size(), 1);
    xlsx::Workbook wb;
    QVERIFY(wb.open(w.lastWorkFile()));
    // Sheet rows and columns count from 1 and the data starts in row 5, so grid cell (0, 1) is
    // found at (5, 2).
    QCOMPARE(wb.sheet(1)->text(5, 2), QStringLiteral("Младший"));
    QCOMPARE(wb.sheet(1)->text(5, 4), QStringLiteral("3"));
}

// One window is taken through both modes and the three document filters. The steps build on each
// other: sort and filters left by one block are the starting point of the next.
void TestRecordsReportWindows::medical()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    const double a = f.kart(QStringLiteral("Абрамов"));
    const double b = f.kart(QStringLiteral("Борисов"));
    const double c = f.kart(QStringLiteral("Васильев"));
    f.med(a, 0, QStringLiteral("1"), f.today);            // ends today: missing today
    // This employee has one expired book and one valid for five more days, which tells "missing
    // today" apart from "all books".
    f.med(b, 0, QStringLiteral("2"), f.today.addDays(-40));
    f.med(b, 0, QStringLiteral("3"), f.today.addDays(5));
    // A policy, not a book. Its owner therefore counts as having no book at all, and is the one
    // row of the policies mode.
    f.med(c, 1, QStringLiteral("П"), f.today.addDays(-1));
    f.s.PCommit();

    medkn_Rep w(f.s);
    // The mode is chosen while the window is hidden; the title, columns and filters are checked
    // after the show that follows.
    w.setPolicies(false);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Медицинские книжки"));
    QCOMPARE(Column(w, 1), (QStringList{"М № 1", "М № 2"}));
    QCOMPARE(Titles(w).size(), 11);
    QCOMPARE(w.model()->lines(0, 8), QStringList{common::FormatMoney(1000)});
    QCOMPARE(w.model()->lines(0, 9), QStringList{"дек"});
    QCOMPARE(w.model()->lines(0, 5), QStringList{"2 лет, 0 мес"});
    // isVisibleTo asks whether the button itself is hidden inside the window, so the answer does
    // not depend on the window being on screen.
    QVERIFY(w.sortEndButton()->isVisibleTo(&w));
    // the longest filter row of the reports still fits a 1280-pixel screen
    QVERIFY2(w.minimumSizeHint().width() <= 1280, qPrintable(QString::number(w.minimumSizeHint().width())));

    // the end-date button: ascending, then descending, then ascending again
    QTest::mouseClick(w.sortEndButton(), Qt::LeftButton);
    // Sort codes are 1 for name, 2 for end date ascending and 3 for descending. Book 2 ended 40
    // days ago and book 1 ends today, so ascending puts 2 first. Sorting does not wait for
    // "Применить".
    QCOMPARE(w.sort(), 2);
    QCOMPARE(Column(w, 1), (QStringList{"М № 2", "М № 1"}));
    QTest::mouseClick(w.sortEndButton(), Qt::LeftButton);
    QCOMPARE(w.sort(), 3);
    QCOMPARE(Column(w, 1), (QStringList{"М № 1", "М № 2"}));
    QTest::mouseClick(w.sortEndButton(), Qt::LeftButton);
    QCOMPARE(w.sort(), 2);
    // Going back to the name order matters for the three-row comparison below.
    QTest::mouseClick(w.sortNameButton(), Qt::LeftButton);
    QCOMPARE(w.sort(), 1);

    // a filter waits for "Применить"
    Find<QComboBox>(w, "document")->setCurrentIndex(1);
    // The list already says "all books", but the grid must keep its two rows until the button is
    // pressed.
    QCOMPARE(Column(w, 1).size(), 2);
    QTest::mouseClick(w.applyButton(), Qt::LeftButton);
    QCOMPARE(Column(w, 1), (QStringList{"М № 1", "М № 2", "М № 3"}));
    Find<QComboBox>(w, "document")->setCurrentIndex(2);
    QTest::mouseClick(w.applyButton(), Qt::LeftButton);
    // Index 2 lists employees without any book. There is no document to describe, so just the name
    // and the length of service remain and the end-date button disappears.
    QCOMPARE(Titles(w), (QStringList{"ФИО Сотрудника", "Стаж в организации"}));
    QCOMPARE(Column(w, 0), QStringList{"Васильев Ян"});
    QVERIFY(!w.sortEndButton()->isVisibleTo(&w));

    // policies: the first five columns, no end-date sort; showing resets the filters
    w.hide();
    w.setPolicies(true);
    w.show();
    QCOMPARE(Find<QComboBox>(w, "document")->currentIndex(), 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("Медицинские полисы"));
    // The run of spaces inside the fourth title is part of the expected text and is compared
    // character by character.
    QCOMPARE(Titles(w), (QStringList{"ФИО Сотрудника", "Документ серия, номер", "Дата выдачи", "Действует          по дату", "Статус"}));
    QCOMPARE(Column(w, 1), QStringList{"М № П"});
    QVERIFY(!w.sortEndButton()->isVisibleTo(&w));
    QTest::mouseClick(w.excelButton(), Qt::LeftButton);
    QVERIFY(f.ui.messages.isEmpty());
    xlsx::Workbook wb;
    QVERIFY(wb.open(w.lastWorkFile()));
    QCOMPARE(wb.sheet(1)->text(QStringLiteral("A2")), QStringLiteral("по медицинским полисам"));
    // The policies workbook ends at the fifth column, the same width as the grid.
    QCOMPARE(wb.sheet(1)->lastColumn(), 5);
}

void TestRecordsReportWindows::patentControl()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    const double a = f.kart(QStringLiteral("Алиев"));
    f.patent(a, QStringLiteral("1"), f.today.addDays(-1));
    // Paid for ten more days, so it is absent today and must appear once the date is moved twenty
    // days ahead.
    f.patent(a, QStringLiteral("2"), f.today.addDays(10));
    f.s.PCommit();
    PatentRep w(f.s);
    w.show();
    QCOMPARE(Column(w, 1), QStringList{"77 № 1"});
    QCOMPARE(Titles(w), (QStringList{"ФИО Сотрудника", "Патент", "Выдан", "Оплачено по дату", "Статус"}));
    // the date rebuilds at once
    Find<QDateEdit>(w, "onDate")->setDate(f.today.addDays(20));
    QCOMPARE(Column(w, 1), (QStringList{"77 № 1", "77 № 2"}));
    // the search waits for "Применить"
    Find<QLineEdit>(w, "search")->setText(QStringLiteral("нет такого"));
    // Both rows are still there although the typed text matches nobody.
    QCOMPARE(Column(w, 1).size(), 2);
    QTest::mouseClick(w.applyButton(), Qt::LeftButton);
    QCOMPARE(Column(w, 1), QStringList{});
    // without its template the workbook is not written and the user is told
    QVERIFY(QFile::remove(QDir(f.wd.path()).filePath(QStringLiteral("FORM_EXCEL/патент.xlsx"))));
    // The template is gone by now. The click must leave one error message, an empty work file name
    // and nothing opened.
    QTest::mouseClick(w.excelButton(), Qt::LeftButton);
    QCOMPARE(f.ui.texts(QStringLiteral("error")).size(), 1);
    QVERIFY(f.ui.texts(QStringLiteral("error")).at(0).startsWith(QStringLiteral("Не найден файл шаблона")));
    QVERIFY(w.lastWorkFile().isEmpty());
    QVERIFY(f.ui.opened.isEmpty());
    w.hide();
    w.show();
    // Here showing resets both the date and the search, unlike the children window, which keeps
    // its age filter.
    QCOMPARE(Find<QDateEdit>(w, "onDate")->date(), f.today);
    QCOMPARE(Find<QLineEdit>(w, "search")->text(), QString());
    QCOMPARE(Column(w, 1), QStringList{"77 № 1"});
}

void TestRecordsReportWindows::patentTable()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    const int year = f.today.year();
    // Three registration dates cover the colour rule: 30 days ahead is red, 31 days is not, and no
    // date is red again.
    const double near = f.kart(QStringLiteral("Алиев"), 0, f.today.addDays(30));
    const double far = f.kart(QStringLiteral("Бобоев"), 0, f.today.addDays(31));
    const double none = f.kart(QStringLiteral("Валиев"));
    const double pa = f.patent(near, QStringLiteral("1"), {});
    f.patent(far, QStringLiteral("2"), {});
    f.patent(none, QStringLiteral("3"), {});
    // The payment lies in April of the current year, the year the window starts with, so only the
    // months have to be chosen.
    f.payment(pa, QDate(year, 4, 1), QDate(year, 4, 30));
    f.s.PCommit();

    RepPat2 w(f.s);
    w.show();
    QCOMPARE(Find<QComboBox>(w, "month1")->currentIndex(), f.today.month() - 1);
    QCOMPARE(Find<QSpinBox>(w, "year")->value(), year);
    // Four fixed columns and one month: the period starts out as the current month alone.
    QCOMPARE(Titles(w).size(), 5);
    // The month lists count from 0, so indexes 2 and 4 mean March and May. Month columns run from
    // the latest to the earliest.
    Find<QComboBox>(w, "month1")->setCurrentIndex(2);
    Find<QComboBox>(w, "month2")->setCurrentIndex(4);
    QTest::mouseClick(w.applyButton(), Qt::LeftButton);
    QCOMPARE(Titles(w), (QStringList{"ФИО / д.рождения", "Телефон", "Патент / Гражданство",
                                     "Срок регистрации / Адрес регистрации", "май", "апрель", "март"}));
    QCOMPARE(Column(w, 0), (QStringList{"АЛИЕВ ЯН", "БОБОЕВ ЯН", "ВАЛИЕВ ЯН"}));
    QCOMPARE(w.model()->lines(0, 0), (QStringList{"АЛИЕВ ЯН", "02.01.1990"}));
    // Column 5 is April: four fixed columns, then May at index 4. The lines are the payment date,
    // the start and the end of the paid period.
    QCOMPARE(w.model()->lines(0, 5),
             (QStringList{common::DateText(QDate(year, 4, 1)), common::DateText(QDate(year, 4, 1)), common::DateText(QDate(year, 4, 30))}));
    QCOMPARE(w.model()->index(0, 5).data(ThirdLineRole).toString(), common::DateText(QDate(year, 4, 30)));
    // the address in red within 30 days or without a date
    auto colour = [&](int row) { return w.model()->index(row, 3).data(Qt::ForegroundRole).value<QColor>(); };
    QCOMPARE(colour(0), QColor(Qt::red));
    QVERIFY(!colour(1).isValid());
    QCOMPARE(colour(2), QColor(Qt::red));
    QVERIFY(!f.ui.waitPositions.isEmpty());
    // The progress must finish at 100 and not stop at the share reached by the last row.
    QCOMPARE(f.ui.waitPositions.last(), 100);

    QTest::mouseClick(w.excelButton(), Qt::LeftButton);
    QVERIFY(f.ui.messages.isEmpty());
    xlsx::Workbook wb;
    QVERIFY(wb.open(w.lastWorkFile()));
    QCOMPARE(wb.sheet(1)->text(4, 6), QStringLiteral("апрель"));
    QCOMPARE(wb.sheet(1)->lastColumn(), 7);
    // a grab of the window shows the three-line cells as drawn
    w.resize(1400, 500);
    QVERIFY(!w.grab().isNull());
}

void TestRecordsReportWindows::menu()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    // The report windows become children of this widget, which is why findChild can reach them
    // below.
    QWidget main;
    InstallReportWindows(f.s, &main);
    for (auto r : {personnel::PersonnelReport::Children, personnel::PersonnelReport::MedicalBooks,
                   personnel::PersonnelReport::MedicalPolicies, personnel::PersonnelReport::PatentControl,
                   personnel::PersonnelReport::PatentTable})
        QVERIFY(bool(personnel::personnelReport(r)));
    // the policies item opens the one window in policies mode
    auto* w = main.findChild<medkn_Rep*>();
    QVERIFY(w);
    // The menu function does not return until the window is closed. The closing call is queued
    // beforehand and runs inside that wait; without it the test would hang.
    QTimer::singleShot(0, w, [w] { w->accept(); });
    personnel::personnelReport(personnel::PersonnelReport::MedicalPolicies)(&main);
    QVERIFY(w->policies());
    QCOMPARE(w->windowTitle(), QStringLiteral("Медицинские полисы"));
    QTimer::singleShot(0, w, [w] { w->accept(); });
    personnel::personnelReport(personnel::PersonnelReport::MedicalBooks)(&main);
    // The books item must switch the same window back, since the policies item has just left it in
    // the other mode.
    QVERIFY(!w->policies());
    // The registered functions outlive this slot, while the session and the parent widget they
    // were installed with do not, so the entries are emptied before returning.
    for (auto r : {personnel::PersonnelReport::Children, personnel::PersonnelReport::MedicalBooks,
                   personnel::PersonnelReport::MedicalPolicies, personnel::PersonnelReport::PatentControl,
                   personnel::PersonnelReport::PatentTable})
        personnel::personnelReport(r) = {};
}

// The class is declared in a .cpp file, so its generated moc source has to be included after it.
QTEST_MAIN(TestRecordsReportWindows)
#include "test_records_report_windows.moc"
