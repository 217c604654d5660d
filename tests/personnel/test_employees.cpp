// The employee directory: the employees page's list and filters, the delete
// tests of both places, the short card, the export, and the windows.

#include "core/db/session.h"
#include "core/login/login.h"
#include "core/ui/grid.h"
#include "core/ui/tskfb.h"
#include "personnel/employees/employees.h"
#include "personnel/ui/VybKart.h"
#include "personnel/ui/employees_tab.h"
#include "personnel/ui/install.h"
#include "personnel/ui/vyborPod.h"
#include "reporting/xlsx/workbook.h"
#include "tests/common/typing.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/warehouse/shop_fixture.h"
#include "warehouse/ledger/goods_filter.h"
#include "warehouse/ui/pages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace personnel;
using namespace testing;

namespace {

// Each test builds its own Fixture: a work directory, a scripted platform, a database session, and
// two trade points with one division each. wd is declared before s, so the directory is created
// first and destroyed only after the session. A test checks ok before it uses the ids.
struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    // GenId hands ids out as doubles, and these stay 0 when the database could not be opened.
    double tt1 = 0, tt2 = 0, pod1 = 0, pod2 = 0;
    bool ok = false;
    Fixture()
    {
        // The login state and the goods filter are reached through global accessors and outlive a
        // test. Without this reset the level 4 or 5 set by pickerReadOnly would still be in force
        // in employeesPage, which needs a working delete button.
        login::state() = login::LoginState();
        login::state().level = 1;
        warehouse::goodsFilter() = warehouse::GoodsFilter();
        QDir(wd.path()).mkpath(QStringLiteral("FORM_EXCEL"));
        // The export looks for its template under the work directory. A copy is used because
        // exportOfAnEmptyList removes it there, and the one in TSK_FORMS_DIR has to stay.
        QFile::copy(QDir(QStringLiteral(TSK_FORMS_DIR)).filePath(QStringLiteral("сотрудники.xlsx")),
                    QDir(wd.path()).filePath(QStringLiteral("FORM_EXCEL/сотрудники.xlsx")));
        // The same tests run against a server or the embedded engine, whichever is at hand. A
        // failed open leaves the constructor here, with ok still false.
        if (!openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok) return;
        tt1 = place("tt", 0, QStringLiteral("Магазин 1"));
        tt2 = place("tt", 0, QStringLiteral("Магазин 2"));
        pod1 = place("pod", tt1, QStringLiteral("Касса"));
        pod2 = place("pod", tt2, QStringLiteral("Склад"));
        // The places are committed so that a later Rollback, as in pickerDeletes, does not take
        // them away.
        s.PCommit();
        ok = true;
    }
    // The table name also names the generator for the id. idtt matters to a division alone; for
    // "tt" it is ignored, so the callers pass 0.
    double place(const char* table, double idtt, const QString& name)
    {
        const double id = s.GenId(QString::fromLatin1(table));
        if (QLatin1String(table) == QLatin1String("tt"))
            s.exec(QStringLiteral("insert into tt (id, name, name2) values (?, ?, ?)"), {id, name, db::UpperTwin(name)});
        else
            s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, ?, ?, ?)"),
                   {id, idtt, name, db::UpperTwin(name)});
        return id;
    }
    // Goes through AddEmployee and WriteShortCard rather than a bare insert, so fio2 and the
    // defaults of a new card are filled as in the program. idpod is not part of the short card and
    // gets its own update. It feeds the export's division column, while the trade point filter
    // looks at contracts. Nothing is committed here; callers that need it call PCommit.
    double kart(const QString& fam, const QString& im, const QString& dolj = {}, double idpod = 0)
    {
        const double id = AddEmployee(s);
        WriteShortCard(s, id, {fam, im, {}, dolj});
        s.exec(QStringLiteral("update kart set idpod = ? where id = ?"), {idpod, id});
        return id;
    }
    // A placeholder can stand for a value but not for a column name, so the name is spliced into
    // the text and the value is still bound.
    void set(double id, const QString& column, const QVariant& v)
    {
        // the column is one of the test's own names
        s.exec(QStringLiteral("update kart set %1 = ? where id = ?").arg(column), {v, id});
    }
    // With tclose = 1 the contract is closed: the trade point filter passes over it, but the
    // delete check still counts it.
    double contract(double idkart, double idpod, int tclose = 0)
    {
        const double id = s.GenId(QStringLiteral("dog"));
        s.exec(QStringLiteral("insert into dog (id, idkart, idpod, tclose) values (?, ?, ?, ?)"), {id, idkart, idpod, tclose});
        return id;
    }
    // Runs the list's own query without a model or window and returns the surnames in row order,
    // so a comparison checks the sorting as well as the filter.
    QStringList names(const EmployeeFilter& f)
    {
        const Query q = ZaprosKart(f);
        db::Query r = s.exec(q.sql, q.params);
        QStringList n;
        while (r.next()) n << db::Text(r.value(QStringLiteral("fam")));
        return n;
    }
    // Serves any query with a single number, not just counts. The result is a double, which is why
    // the expected values are written as 1.0 or 28.0.
    double count(const QString& sql, const QVariantList& p = {}) { return db::Num(s.scalar(sql, p)); }
};

// Finds the button by object name and sends a real mouse click, so it has to be on screen and
// enabled. A failed check marks the test as failed but returns from this helper only, not from its
// caller.
void press(QWidget* w, const char* name)
{
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// A button of a page that is not on screen (the main window stays hidden:
// showing it would start the login).
void click(QWidget* w, const char* name)
{
    // click() does nothing on a disabled button, so the enabled state is checked first; otherwise
    // a missing effect would be hard to trace.
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b && b->isEnabled(), name);
    b->click();
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name without the ending runs once per row, with a new Fixture each time.
class TestEmployees : public QObject {
    Q_OBJECT
private slots:
    void listOrderAndFlags_data();
    void listOrderAndFlags();
    void extraFilter();
    void shortCard();
    void stajText_data();
    void stajText();
    void deleteChecksInBothPlaces_data();
    void deleteChecksInBothPlaces();
    void exportWritesTheList();
    void exportOfAnEmptyList();

    void pickerPicks();
    void pickerDirectoryMode();
    void pickerAddEditCancel();
    void pickerRowZeroStays();
    void pickerDeletes();
    void pickerReadOnly_data();
    void pickerReadOnly();
    void employeesPage();
    void menuOpensTheDirectory();
};

void TestEmployees::listOrderAndFlags_data()
{
    QTest::addColumn<QString>("column");
    // The numbers are those of the page's combo boxes: 0 takes everybody, 1 those with the flag, 2
    // those without it.
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("expected");
    // Борисов is dismissed; Алексеев has kontur, vysluga and ig
    const QStringList all{"Алексеев", "Веселов", "Борисов"};
    // An empty column matches none of the comparisons in the test, so the filter keeps its
    // defaults and all three cards are listed.
    QTest::newRow("all") << "" << 0 << all;
    QTest::newRow("kontur yes") << "kontur" << 1 << QStringList{"Алексеев"};
    QTest::newRow("kontur no") << "kontur" << 2 << QStringList{"Веселов", "Борисов"};
    QTest::newRow("vysluga yes") << "vysluga" << 1 << QStringList{"Алексеев"};
    QTest::newRow("ig no") << "ig" << 2 << QStringList{"Веселов", "Борисов"};
    QTest::newRow("dismissed") << "uvoln" << 1 << QStringList{"Борисов"};
    QTest::newRow("working") << "uvoln" << 2 << QStringList{"Алексеев", "Веселов"};
}

void TestEmployees::listOrderAndFlags()
{
    QFETCH(QString, column);
    QFETCH(int, item);
    QFETCH(QStringList, expected);
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Алексеев"), QStringLiteral("Андрей"));
    const double b = f.kart(QStringLiteral("Борисов"), QStringLiteral("Борис"));
    f.kart(QStringLiteral("Веселов"), QStringLiteral("Вадим"));
    for (const char* c : {"kontur", "vysluga", "ig"}) f.set(a, QString::fromLatin1(c), 1);
    // By name alone Борисов would stand between the other two. The dismissal flag moves him behind
    // Веселов, which shows that it sorts ahead of the name.
    f.set(b, QStringLiteral("tuvoln"), 1);
    EmployeeFilter flt;
    if (column == u"kontur") flt.kontur = item;
    if (column == u"vysluga") flt.vysluga = item;
    if (column == u"ig") flt.ig = item;
    if (column == u"uvoln") flt.uvoln = item;
    // working employees first, each group by fio2; row 0 never listed
    QCOMPARE(f.names(flt), expected);
}

// Each condition is tried alone, with the filter reset in between. The cards have idpod 0, so the
// trade point and division results come from the contracts only.
void TestEmployees::extraFilter()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Алексеев"), {}, QStringLiteral("Кассир"));
    const double b = f.kart(QStringLiteral("Борисов"), {}, QStringLiteral("старший кассир"));
    const double c = f.kart(QStringLiteral("Веселов"), {}, QStringLiteral("Грузчик"));
    f.set(a, QStringLiteral("sum5"), 1000);
    f.set(b, QStringLiteral("sum5"), 2000.5);
    f.set(c, QStringLiteral("sum5"), 3000);
    f.contract(a, f.pod1);
    f.contract(b, f.pod1, 1); // closed: does not count
    f.contract(b, f.pod2);
    f.contract(c, f.pod2);
    EmployeeFilter flt;
    // The fragment is lower case and sits inside the surname, so the search ignores case and is
    // not tied to the beginning.
    flt.fio = QStringLiteral("сов");
    QCOMPARE(f.names(flt), QStringList{QStringLiteral("Борисов")});
    flt = {};
    // Finds both "Кассир" and "старший кассир", again whatever the case and position.
    flt.doljnost = QStringLiteral("касс");
    QCOMPARE(f.names(flt), (QStringList{QStringLiteral("Алексеев"), QStringLiteral("Борисов")}));
    flt = {};
    // The bounds are compared with sum5: 1000 and 2000.5 lie exactly on the ends and stay, 3000
    // drops out.
    flt.tarifOn = true;
    flt.tarifFrom = 1000;
    flt.tarifTo = 2000.5; // both ends included
    QCOMPARE(f.names(flt), (QStringList{QStringLiteral("Алексеев"), QStringLiteral("Борисов")}));
    flt = {};
    // pod1 belongs to Магазин 1. Борисов has a contract there too, but it is closed, so Алексеев
    // is left alone.
    flt.idtt = f.tt1;
    QCOMPARE(f.names(flt), QStringList{QStringLiteral("Алексеев")});
    flt.idtt = f.tt2;
    QCOMPARE(f.names(flt), (QStringList{QStringLiteral("Борисов"), QStringLiteral("Веселов")}));
    // idtt still holds the second trade point, while pod1 belongs to the first. If both conditions
    // applied, nobody would be found.
    flt.idpod = f.pod1; // the division decides when one is chosen
    QCOMPARE(f.names(flt), QStringList{QStringLiteral("Алексеев")});
}

void TestEmployees::shortCard()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = AddEmployee(f.s);
    QVERIFY(id > 0);
    // AddEmployee gives a new card 28 in nday before anything else is written.
    QCOMPARE(f.count(QStringLiteral("select nday from kart where id = ?"), {id}), 28.0);
    // The outer spaces are there on purpose: the fields have to come back trimmed.
    WriteShortCard(f.s, id, {QStringLiteral(" ёжиков "), QStringLiteral("пётр"), QStringLiteral(" иванович "), QStringLiteral(" кладовщик ")});
    const ShortCard c = ReadShortCard(f.s, id);
    QCOMPARE(c.fam, QStringLiteral("ёжиков"));
    QCOMPARE(c.ot, QStringLiteral("иванович"));
    QCOMPARE(c.doljnost, QStringLiteral("кладовщик"));
    // fio2 is the joined full name in upper case, including ё to Ё. It has to follow each write of
    // the name parts, because the list is ordered by it.
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select fio2 from kart where id = ?"), {id})),
             QStringLiteral("ЁЖИКОВ ПЁТР ИВАНОВИЧ"));
    // An empty first name keeps its separator, so "a", "" and "c" give two spaces in a row. The
    // outer spaces of a part are still trimmed.
    QCOMPARE(FullName(QStringLiteral(" a "), QString(), QStringLiteral("c")), QStringLiteral("a  c"));
}

void TestEmployees::stajText_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("on");
    QTest::addColumn<QString>("text");
    // Four full years run to 15.03.2024 and two full months to 15.05.2024; the remaining five days
    // are dropped.
    QTest::newRow("years and months") << QDate(2020, 3, 15) << QDate(2024, 5, 20) << "4 лет, 2 мес";
    // Nineteen days do not make a month, so both numbers are 0, but the text is still written.
    QTest::newRow("less than a month") << QDate(2024, 5, 1) << QDate(2024, 5, 20) << "0 лет, 0 мес";
    // A null start date gives an empty text, which keeps "not known" apart from "0 лет, 0 мес".
    QTest::newRow("no start") << QDate() << QDate(2024, 5, 20) << "";
}

void TestEmployees::stajText()
{
    QFETCH(QDate, from);
    QFETCH(QDate, on);
    QFETCH(QString, text);
    QCOMPARE(StajText(from, on), text);
}

// A row names the kind of reference to create and the message expected in each place. The page and
// the picker differ only in the wording for a responsible person, "МОЛ ОС" against "МОЛ"; the
// other messages are the same in both.
void TestEmployees::deleteChecksInBothPlaces_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("onPage");
    QTest::addColumn<QString>("inPicker");
    QTest::newRow("person of a [+] line") << "idmol" << "У данного сотрудника имеются ссылки на МОЛ ОС"
                                          << "У данного сотрудника имеются ссылки на МОЛ";
    QTest::newRow("person of a [-] line") << "idmol2" << "У данного сотрудника имеются ссылки на МОЛ ОС"
                                          << "У данного сотрудника имеются ссылки на МОЛ";
    QTest::newRow("person of an inventory") << "invent" << "У данного сотрудника имеются ссылки на МОЛ ОС"
                                            << "У данного сотрудника имеются ссылки на МОЛ";
    QTest::newRow("seller") << "prodavec" << "У данного сотрудника имеются ссылки продажу товара (Продавец)"
                            << "У данного сотрудника имеются ссылки продажу товара (Продавец)";
    QTest::newRow("timesheet") << "tabel" << "У данного сотрудника имеются ссылки в Табеле/Начислениях"
                               << "У данного сотрудника имеются ссылки в Табеле/Начислениях";
    QTest::newRow("contract") << "dog" << "У данного сотрудника имеются ссылки на договоры"
                              << "У данного сотрудника имеются ссылки на договоры";
    // the employee's other records keep the card in both places
    const struct {
        const char* table;
        const char* message;
    } own[] = {{"daysdeln", "У данного сотрудника имеются ссылки в ежедневных нарядах"},
               {"patent", "У данного сотрудника имеются ссылки на патенты"},
               {"cenob", "У данного сотрудника имеются ссылки на выданные материальные ценности"},
               {"deti", "У данного сотрудника имеются записи о детях"},
               {"med", "У данного сотрудника имеются медицинские книжки/полисы"},
               {"otpusk", "У данного сотрудника имеются записи об отпусках"},
               {"filearchiv", "У данного сотрудника имеются прикрепленные файлы"}};
    // The table name doubles as the row's name and as the reference, which the test later puts
    // into its insert. A new entry in own therefore needs its table in the loop of
    // deleteChecksInBothPlaces as well, or no record would be created for it.
    for (const auto& o : own)
        QTest::newRow(o.table) << o.table << QString::fromUtf8(o.message) << QString::fromUtf8(o.message);
    QTest::newRow("person of a stock card") << "obrt" << "У данного сотрудника имеются ссылки на МОЛ ОС"
                                            << "У данного сотрудника имеются ссылки на МОЛ";
    // An empty message means that nothing holds the card and it may be deleted.
    QTest::newRow("none") << "" << "" << "";
}

// Creates the one record that the row names, then asks both places about the same employee.
// Nothing is deleted between the two questions, so the answers can differ only through the place.
void TestEmployees::deleteChecksInBothPlaces()
{
    QFETCH(QString, reference);
    QFETCH(QString, onPage);
    QFETCH(QString, inPicker);
    Fixture f;
    QVERIFY(f.ok);
    Shop shop(f.s);
    const double id = f.kart(QStringLiteral("Иванов"), QStringLiteral("Иван"));
    const double b = shop.batch(shop.tovar(QStringLiteral("Чай")));
    // The last two arguments of line take the employee: the first of them for idmol, the second
    // for idmol2. The other one stays 0, so each row tests one link.
    if (reference == u"idmol") shop.line(b, 1, 0, 0, 1, 0, QDate(2024, 1, 1), id, 0);
    if (reference == u"idmol2") shop.line(b, 2, 0, 0, 1, 0, QDate(2024, 1, 1), 0, id);
    if (reference == u"invent")
        f.s.exec(QStringLiteral("insert into invent (id, idmol) values (?, ?)"), {f.s.GenId(QStringLiteral("deti")), id});
    if (reference == u"prodavec")
        f.s.exec(QStringLiteral("update oper set prodavec = ? where id = ?"), {id, shop.oper(4, QDate(2024, 1, 1))});
    if (reference == u"tabel")
        f.s.exec(QStringLiteral("insert into tabel (id, idkart) values (?, ?)"), {f.s.GenId(QStringLiteral("tabel")), id});
    // The contract is closed on purpose: even a finished one keeps the card from being deleted.
    if (reference == u"dog") f.contract(id, f.pod1, 1);
    if (reference == u"obrt") f.s.exec(QStringLiteral("update obrt set idmol = ? where id = ?"), {id, b});
    // Of the references handled above none is in this list, so a row creates its record in one
    // place only. The "none" row matches nothing here either.
    for (const char* table : {"daysdeln", "patent", "cenob", "deti", "med", "otpusk", "filearchiv"})
        if (reference == QLatin1String(table))
            // the table is one of the rows' own names above
            f.s.exec(QStringLiteral("insert into %1 (id, idkart) values (?, ?)").arg(reference),
                     {f.s.GenId(QStringLiteral("deti")), id});
    QCOMPARE(CheckDeleteEmployee(f.s, id, DeletePlace::EmployeesPage), onPage);
    QCOMPARE(CheckDeleteEmployee(f.s, id, DeletePlace::Picker), inPicker);
    // Row 0 stands for "nobody" and can be chosen in the picker, so a request to delete it has to
    // leave it in place.
    DeleteEmployee(f.s, 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from kart where id = 0")), 1.0);
}

void TestEmployees::exportWritesTheList()
{
    Fixture f;
    QVERIFY(f.ok);
    // The division is set on the card itself and no contract is made; this is where the export's
    // fourth column comes from.
    const double a = f.kart(QStringLiteral("Алексеев"), QStringLiteral("Андрей"), QStringLiteral("Кассир"), f.pod1);
    const double b = f.kart(QStringLiteral("Борисов"), QStringLiteral("Борис"), QStringLiteral("Грузчик"), f.pod2);
    f.set(a, QStringLiteral("birthday"), QDate(1990, 4, 5));
    f.set(a, QStringLiteral("datstaj"), QDate(2020, 1, 10));
    f.set(a, QStringLiteral("sum5"), 25000.5);
    f.set(a, QStringLiteral("kontur"), 1);
    f.set(b, QStringLiteral("tuvoln"), 1);
    f.set(b, QStringLiteral("datuvoln"), QDate(2023, 6, 30));
    f.set(b, QStringLiteral("sum6"), 1500);
    f.s.PCommit();
    // An empty filter exports everybody. The date passed in is the day on which the length of
    // service is counted, so the test does not depend on today's date.
    const ExportResult r = ExportEmployees(f.s, {}, QDate(2024, 3, 15));
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.rows, 2);
    // The export opens the finished file itself, once; the scripted platform keeps a list of what
    // was opened.
    QCOMPARE(f.ui.opened, QStringList{r.workFile});
    xlsx::Workbook wb;
    QVERIFY(wb.open(r.workFile));
    xlsx::Sheet* s = wb.sheet(1);
    // Four header rows come first, so the first employee is in row 5 and the second in row 6.
    QCOMPARE(s->text(5, 1), QStringLiteral("Алексеев Андрей"));
    QCOMPARE(s->date(5, 2), QDate(1990, 4, 5));
    // The number format is checked besides the value, since a date without it would be shown as a
    // plain number.
    QVERIFY(s->format(5, 2).isDate);
    QCOMPARE(s->text(5, 3), QStringLiteral("Кассир"));
    QCOMPARE(s->text(5, 4), QStringLiteral("Магазин 1/Касса"));
    QCOMPARE(s->date(5, 5), QDate(2020, 1, 10));
    QCOMPARE(s->text(5, 6), QString());
    // From 10.01.2020 to 15.03.2024 there are four full years and two full months; the last five
    // days do not count.
    QCOMPARE(s->text(5, 7), QStringLiteral("4 лет, 2 мес"));
    QCOMPARE(s->text(5, 8), QString());
    // kontur is the flag set on this card, and a set flag is printed as "[+]".
    QCOMPARE(s->text(5, 9), QStringLiteral("[+]"));
    QCOMPARE(s->number(5, 11), 25000.5);
    // A sum that was not entered leaves an empty cell, not a zero. Here it is sum6 for the first
    // employee, and in the next row sum5.
    QCOMPARE(s->text(5, 12), QString());
    // the dismissed one comes after, with the dismissal date
    QCOMPARE(s->text(6, 1), QStringLiteral("Борисов Борис"));
    QCOMPARE(s->date(6, 6), QDate(2023, 6, 30));
    QCOMPARE(s->text(6, 11), QString());
    QCOMPARE(s->number(6, 12), 1500.0);
    // Checked on the second employee, so the frame is known to reach beyond the first data row.
    QCOMPARE(s->format(6, 12).borders, xlsx::BorderLeft | xlsx::BorderTop | xlsx::BorderBottom | xlsx::BorderRight);
    QCOMPARE(s->lastRow(), 6);
}

void TestEmployees::exportOfAnEmptyList()
{
    Fixture f;
    QVERIFY(f.ok);
    // No rows is not an error: a workbook is still made and opened.
    const ExportResult r = ExportEmployees(f.s, {}, QDate::currentDate());
    QVERIFY(r.ok);
    QCOMPARE(r.rows, 0);
    xlsx::Workbook wb;
    QVERIFY(wb.open(r.workFile));
    QCOMPARE(wb.sheet(1)->lastRow(), 4); // the header only
    // no template: the message, nothing opened
    QFile::remove(QDir(f.wd.path()).filePath(QStringLiteral("FORM_EXCEL/сотрудники.xlsx")));
    // Drops the record of the first export's opened file; otherwise the last check would find it
    // and fail.
    f.ui.clear();
    QVERIFY(!ExportEmployees(f.s, {}, QDate::currentDate()).ok);
    QVERIFY(f.ui.opened.isEmpty());
}

void TestEmployees::pickerPicks()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Кладовщик"));
    const double b = f.kart(QStringLiteral("Петров"), QStringLiteral("Пётр"));
    f.s.PCommit();
    VybKart w(f.s);
    // The id is given before the window opens, and open() then places the list on that card.
    w.setId(b);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Two cards and row 0, which the directory's own list leaves out.
    QCOMPARE(w.model()->rowCount(), 3); // row 0 can be chosen here
    QCOMPARE(w.currentId(), b);
    // The search field has the focus from the start, so one can type at once.
    QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.searchField()));
    typeText(w.searchField(), QStringLiteral("ванов"));
    // The list narrows while typing, with no button to press; Петров does not contain "ванов".
    QCOMPARE(w.model()->rowCount(), 1);
    QCOMPARE(w.model()->index(0, 0).data().toString(), QStringLiteral("Иванов Иван"));
    QCOMPARE(w.model()->index(0, 1).data().toString(), QStringLiteral("Кладовщик"));
    w.view()->setFocus();
    // Enter in the list picks the current row and closes the choice, like "Ok !".
    QTest::keyClick(w.view(), Qt::Key_Return);
    QVERIFY(w.chosen());
    QCOMPARE(w.id(), a);
    QCOMPARE(w.fio2(), QStringLiteral("ИВАНОВ ИВАН"));
    // empty list: "Ok !" keeps the window open
    w.open();
    typeText(w.searchField(), QStringLiteral("нет такого"));
    press(&w, "ok");
    QVERIFY(w.isVisible());
    // The first pick had left chosen() true, so opening the window again has to clear it.
    QVERIFY(!w.chosen());
    press(&w, "cancel");
    QVERIFY(!w.chosen());
}

void TestEmployees::pickerDirectoryMode()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Иванов"), QStringLiteral("Иван"));
    f.s.PCommit();
    VybKart w(f.s);
    w.setMode(VybKart::Directory);
    w.setId(a);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // a double click edits
    QTimer::singleShot(0, &w, [&] {
        // The timer may fire before the card is on screen, so this keeps handling events until it
        // is.
        QTRY_VERIFY(w.editor()->isVisible());
        w.editor()->doljnost()->setText(QStringLiteral("Бухгалтер"));
        press(w.editor(), "ok");
    });
    // This call returns only after the card has closed, because the card runs an event loop of its
    // own. The lambda above gets its turn inside that loop, so it has to be queued beforehand.
    emit w.view()->doubleClicked(w.model()->index(w.view()->currentIndex().row(), 0));
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select doljnost from kart where id = ?"), {a})), QStringLiteral("Бухгалтер"));
    QVERIFY(w.isVisible());
    // In this mode "Ok !" merely closes the window. The same button in picking mode would set
    // chosen().
    press(&w, "ok");
    QVERIFY(!w.isVisible());
    QVERIFY(!w.chosen());
}

void TestEmployees::pickerAddEditCancel()
{
    Fixture f;
    QVERIFY(f.ok);
    Shop shop(f.s);
    VybKart w(f.s);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The script expects this question and answers no. The count of 1 that follows is row 0 alone.
    f.ui.expectQuestion(QStringLiteral("Добавить нового Сотрудника"), false);
    press(&w, "add");
    QCOMPARE(f.count(QStringLiteral("select count(*) from kart")), 1.0);

    // Queued before the button is pressed, since press comes back only when the card is closed.
    QTimer::singleShot(0, &w, [&] {
        QTRY_VERIFY(w.editor()->isVisible());
        QCOMPARE(w.editor()->focusWidget(), static_cast<QWidget*>(w.editor()->fam()));
        typeText(w.editor()->fam(), QStringLiteral(" Сидоров "));
        typeText(w.editor()->im(), QStringLiteral("Семён"));
        typeText(w.editor()->doljnost(), QString(30, u'я')); // at most 20 characters
        press(w.editor(), "ok");
    });
    f.ui.expectQuestion(QStringLiteral("Добавить нового Сотрудника"), true);
    press(&w, "add");
    // After saving, the list stands on the new card, and its id is taken from there.
    const double id = w.currentId();
    QVERIFY(id > 0);
    QCOMPARE(w.model()->index(w.view()->currentIndex().row(), 0).data().toString(), QStringLiteral("Сидоров Семён"));
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select doljnost from kart where id = ?"), {id})), QString(20, u'я'));
    QCOMPARE(f.count(QStringLiteral("select nday from kart where id = ?"), {id}), 28.0);

    // a cancelled new card leaves no row, and the shared transaction keeps
    // what an outer window had in it
    const double pending = shop.sklad(QStringLiteral("Не сохранён"));
    QTimer::singleShot(0, &w, [&] {
        QTRY_VERIFY(w.editor()->isVisible());
        typeText(w.editor()->fam(), QStringLiteral("Черновик"));
        // The first answer is no, so Escape leaves the card open with its text. The second is yes,
        // and Cancel then closes it.
        f.ui.expectQuestion(QStringLiteral("Выйти без сохранения. Все изменения в карточке сотрудника будут утеряны."), false);
        QTest::keyClick(w.editor(), Qt::Key_Escape);
        QVERIFY(w.editor()->isVisible());
        f.ui.expectQuestion(QStringLiteral("Выйти без сохранения."), true);
        press(w.editor(), "cancel");
    });
    f.ui.expectQuestion(QStringLiteral("Добавить нового Сотрудника"), true);
    press(&w, "add");
    // Each question of the script has been asked, so no card was dropped without a warning.
    QVERIFY(f.ui.scriptDone());
    // Row 0 and Сидоров remain; the draft is gone.
    QCOMPARE(f.count(QStringLiteral("select count(*) from kart")), 2.0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from sklad where id = ?"), {pending}), 1.0);

    // editing and cancelling changes nothing
    w.view()->setCurrentIndex(w.model()->index(w.model()->findRow(QStringLiteral("id"), id), 0));
    QTimer::singleShot(0, &w, [&] {
        QTRY_VERIFY(w.editor()->isVisible());
        // The card shows what was saved, already without the spaces typed around the surname.
        QCOMPARE(w.editor()->fam()->text(), QStringLiteral("Сидоров"));
        w.editor()->fam()->setText(QStringLiteral("Другой"));
        f.ui.expectQuestion(QStringLiteral("Выйти без сохранения"), true);
        press(w.editor(), "cancel");
    });
    press(&w, "edit");
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select fam from kart where id = ?"), {id})), QStringLiteral("Сидоров"));
    w.reject();
}

void TestEmployees::pickerRowZeroStays()
{
    Fixture f;
    QVERIFY(f.ok);
    VybKart w(f.s);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // There are no employees and no id was set, so the list stands on row 0.
    QCOMPARE(w.currentId(), 0.0);
    // Both buttons are enabled on row 0 and simply do nothing. No lambda is queued here, so a card
    // that did open would leave the test waiting.
    press(&w, "edit");
    press(&w, "delete");
    QVERIFY(!w.editor()->isVisible());
    QVERIFY(f.ui.messages.isEmpty());
    // The methods are also called directly, which shows that the refusal lies in them and not in
    // the buttons.
    w.edit();
    w.remove();
    QCOMPARE(f.count(QStringLiteral("select count(*) from kart where id = 0")), 1.0);
    press(&w, "ok"); // but it can be chosen: "nobody"
    QVERIFY(w.chosen());
    QCOMPARE(w.id(), 0.0);
}

void TestEmployees::pickerDeletes()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Иванов"), QStringLiteral("Иван"));
    const double b = f.kart(QStringLiteral("Петров"), QStringLiteral("Пётр"));
    f.contract(a, f.pod1);
    // The commit puts both cards beyond the reach of the rollback below. Without it Петров would
    // be missing afterwards whether or not the window had committed the deletion.
    f.s.PCommit();
    VybKart w(f.s);
    w.setId(a);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    press(&w, "delete");
    // The error comes without a question first: the references are checked before the user is
    // asked to confirm.
    QCOMPARE(f.ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("У данного сотрудника имеются ссылки на договоры")});
    w.view()->setCurrentIndex(w.model()->index(w.model()->findRow(QStringLiteral("id"), b), 0));
    f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
    press(&w, "delete");
    // Rolling back undoes whatever is still open, so the card staying away proves that the window
    // committed the deletion itself.
    f.s.Rollback();
    QCOMPARE(f.count(QStringLiteral("select count(*) from kart where id = ?"), {b}), 0.0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from kart where id = ?"), {a}), 1.0);
    w.reject();
}

void TestEmployees::pickerReadOnly_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("4") << 4;
    QTest::newRow("5") << 5;
}

void TestEmployees::pickerReadOnly()
{
    QFETCH(int, level);
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Иванов"), QStringLiteral("Иван"));
    f.s.PCommit();
    // The level changes before the window is built, so that its buttons are set up under it.
    login::state().level = level;
    VybKart w(f.s);
    w.setMode(VybKart::Directory);
    w.setId(a);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (const char* b : {"add", "edit", "delete"}) QVERIFY(w.findChild<QPushButton*>(QString::fromLatin1(b))->isHidden());
    // The hidden buttons are not the only barrier. The methods and the double click are tried
    // directly, and no question is scripted, so they have to return without asking.
    w.add();
    w.remove();
    w.edit();
    emit w.view()->doubleClicked(w.model()->index(w.view()->currentIndex().row(), 0));
    QVERIFY(!w.editor()->isVisible());
    QCOMPARE(f.count(QStringLiteral("select count(*) from kart")), 2.0);
    // the short card saves nothing either
    kart_ed2 ed(f.s);
    ed.setId(a);
    ed.open();
    // The card is opened here without the picker, so the refusal to save is its own.
    ed.fam()->setText(QStringLiteral("Другой"));
    press(&ed, "ok");
    QVERIFY(!ed.saved());
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select fam from kart where id = ?"), {a})), QStringLiteral("Иванов"));
    // and the page's delete refuses itself
    EmployeesTab page(f.s);
    // Runs the list and places it on the card, so that removeEmployee has a current employee to
    // refuse.
    page.ZaprosKart(a);
    page.removeEmployee();
    QCOMPARE(f.count(QStringLiteral("select count(*) from kart where id = ?"), {a}), 1.0);
    // All these refusals are silent.
    QVERIFY(f.ui.messages.isEmpty());
    w.reject();
}

void TestEmployees::employeesPage()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Алексеев"), QStringLiteral("Андрей"));
    const double b = f.kart(QStringLiteral("Борисов"), QStringLiteral("Борис"));
    f.set(b, QStringLiteral("tuvoln"), 1);
    f.set(b, QStringLiteral("datuvoln"), QDate(2023, 6, 30));
    f.contract(a, f.pod1);
    f.s.PCommit();
    tskfb main(f.s);
    // The warehouse pages come first, because Install takes their result as an argument.
    const warehouse::Pages pages = warehouse::InstallPages(main, f.s);
    const Installed w = Install(main, f.s, pages);
    EmployeesTab* page = w.page;
    // Two filters are moved off their defaults first, so that the reset below has something to
    // undo. Left at 2, this one would hide Борисов.
    page->findChild<QComboBox*>(QStringLiteral("uvoln"))->setCurrentIndex(2);
    page->extra()->tarifOn()->setChecked(true);
    main.showPage(mainwin::PageEmployees);
    QCOMPARE(main.page(mainwin::PageEmployees), page->parentWidget());
    // what showing the page does: the filters reset and the list run
    page->resetOnShow();
    QCOMPARE(page->findChild<QComboBox*>(QStringLiteral("uvoln"))->currentIndex(), 0);
    QVERIFY(!page->extra()->tarifOn()->isChecked());
    QCOMPARE(page->model()->rowCount(), 2);
    KartModel* m = page->model();
    QCOMPARE(m->index(1, KartModel::ColUvolen).data().toString(), QStringLiteral("30.06.2023"));
    QCOMPARE(m->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // A working employee's row gives no colour at all, and the view then uses its normal one.
    QVERIFY(!m->index(0, 0).data(Qt::ForegroundRole).isValid());
    // adding and editing go through the employee card
    QVERIFY(page->findChild<QPushButton*>(QStringLiteral("add"))->isEnabled());
    QVERIFY(page->findChild<QPushButton*>(QStringLiteral("edit"))->isEnabled());
    // the filters through their controls
    page->findChild<QComboBox*>(QStringLiteral("uvoln"))->setCurrentIndex(1);
    click(page, "apply");
    QCOMPARE(m->rowCount(), 1);
    // Index 1 takes the dismissed, and Борисов is the only one.
    QCOMPARE(m->idAt(0), b);
    // delete: Алексеев has a contract
    page->findChild<QComboBox*>(QStringLiteral("uvoln"))->setCurrentIndex(0);
    // With the combo box back at 0 the list is run again and placed on Алексеев, who as a working
    // employee was not in it a moment ago.
    page->ZaprosKart(a);
    click(page, "delete");
    QCOMPARE(f.ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("У данного сотрудника имеются ссылки на договоры")});
    page->ZaprosKart(b);
    f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
    click(page, "delete");
    // The page runs its list again after a deletion, so the row is gone without a click on
    // "apply".
    QCOMPARE(m->rowCount(), 1);
    // the export of the list as it stands
    click(page, "excel");
    QCOMPARE(f.ui.opened.size(), 1);
    xlsx::Workbook wb;
    QVERIFY(wb.open(f.ui.opened[0]));
    QCOMPARE(wb.sheet(1)->text(5, 1), QStringLiteral("Алексеев Андрей"));
    // Four header rows and the one employee left.
    QCOMPARE(wb.sheet(1)->lastRow(), 5);
    // the extra filter: its trade point comes from the branch picker
    QTimer::singleShot(0, &main, [&] {
        QTRY_VERIFY(page->extra()->isVisible());
        // Two windows are nested here: the extra filter and, over it, the branch picker. Each
        // blocks the call that opened it, so the lambda that closes the picker has to be queued
        // before "chooseTt" is pressed.
        QTimer::singleShot(0, page->extra(), [&] {
            QTRY_VERIFY(branchPicker(f.s).isVisible());
            QCOMPARE(branchPicker(f.s).mode(), VyborTt_Pod::Branch);
            press(&branchPicker(f.s), "cancel");
        });
        press(page->extra(), "chooseTt");
        QVERIFY(!branchPicker(f.s).isVisible());
        // Cancelling the picker leaves the trade point unset, so only the position typed next
        // narrows the list.
        QCOMPARE(page->extra()->idtt(), 0.0);
        page->extra()->doljnost()->setText(QStringLiteral("нет такой"));
        press(page->extra(), "ok");
    });
    // Comes back once the extra filter is closed by its "Ok !", and the list has been run with it
    // by then. Алексеев has no position, so nothing is found.
    click(page, "extraFilter");
    QCOMPARE(m->rowCount(), 0);
}

void TestEmployees::menuOpensTheDirectory()
{
    Fixture f;
    QVERIFY(f.ok);
    tskfb main(f.s);
    const warehouse::Pages pages = warehouse::InstallPages(main, f.s);
    const Installed w = Install(main, f.s, pages);
    QAction* a = main.findChild<QAction*>(QStringLiteral("mnuEmployees"));
    QVERIFY(a->isEnabled());
    // Starts on another page, so that the change of page at the end is the menu's doing.
    main.showPage(mainwin::PageJournal);
    // The mode has to be read while the window is open, since it is back to picking once trigger()
    // returns. A value still at -1 would mean that the lambda never ran.
    int mode = -1;
    QTimer::singleShot(0, &main, [&] {
        QTRY_VERIFY(w.directory->isVisible());
        mode = w.directory->mode();
        press(w.directory, "ok");
    });
    a->trigger();
    QCOMPARE(mode, int(VybKart::Directory));
    // The mode is put back after closing. Otherwise the next window to use it as a picker would
    // get no choice from "Ok !".
    QCOMPARE(w.directory->mode(), VybKart::Picking);
    QCOMPARE(main.currentPage(), int(mainwin::PageSettings));
    QVERIFY(main.findChild<QPushButton*>(QStringLiteral("btnEmployees"))->isEnabled());
    // the same window serves the other windows as their employee picker
    QCOMPARE(&employeePicker(f.s), w.directory);
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEmployees)
#include "test_employees.moc"
