// The employee card and its documents: the checks of personal data and
// dates, the card's row and lists, and the windows driven as a user does:
// hiring through the employees page, the inner windows inside the card's
// unit of work, the access levels, the payroll follow-ups and the clearance
// sheet as LibreOffice opens it.

#include "app/wiring.h"
#include "core/common/money.h"
#include "core/service/ui/FileSaveLoad.h"
#include "core/service/ui/install.h"
#include "core/common/vvodstroka.h"
#include "core/common/numberedit.h"
#include "core/db/access.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/ui/grid.h"
#include "core/ui/tskfb.h"
#include "personnel/card/card.h"
#include "personnel/card/documents.h"
#include "personnel/card/payroll_link.h"
#include "personnel/employees/employees.h"
#include "personnel/ui/deti.h"
#include "personnel/ui/employees_tab.h"
#include "personnel/ui/datefield.h"
#include "personnel/ui/install.h"
#include "personnel/ui/dog.h"
#include "personnel/ui/kart.h"
#include "personnel/ui/medkn.h"
#include "personnel/ui/pasport.h"
#include "personnel/ui/strana.h"
#include "personnel/ui/vyborPod.h"
#include "personnel/ui/kladr_vvod.h"
#include "personnel/ui/patent.h"
#include "personnel/ui/matcen.h"
#include "personnel/org/org.h"
#include "tests/personnel/kladr_fixture.h"
#include "reporting/xlsx/workbook.h"
#include "tests/common/typing.h"
#include "tests/reporting/package_check.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "warehouse/ui/pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace personnel;
using namespace personnel::card;
using namespace testing;

namespace {

// The question the card asks before it drops unsaved work. The tests hand it to expectQuestion
// together with the answer: true lets the card close, false keeps it open. It has to be registered
// before the click or key that raises it.
const QString kLeave = QStringLiteral("Выйти без сохранения. Все изменения в карточке сотрудника будут утеряны.");

// Each test builds its own Fixture as its first local, so it outlives the test's other locals. The
// members are destroyed in reverse order: the session goes before the scripted platform and the
// working folder that holds its database file.
struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    double org = 0, tt = 0, pod = 0;
    // Set as the constructor's last step, so it stays false when the database cannot be opened. A
    // failing QVERIFY inside the constructor would leave just the constructor and the test would
    // run on; that is why the tests check f.ok themselves.
    bool ok = false;
    explicit Fixture(int level = 1)
    {
        // The login state, the card's window handlers and the payroll link are global to the
        // process. They are put back to their defaults here, so that a test starts the same
        // whatever ran before it. The level has to be set before a card is opened, since the card
        // shows or disables its buttons by it.
        login::state() = login::LoginState();
        login::state().level = level;
        cardWindows() = CardWindows();
        SetPayrollLink(nullptr);
        // The clearance sheet needs both folders: its form is looked for under FORM_EXCEL and the
        // finished file lands in TMP_XLS, which clearanceSheet checks by the path of the opened
        // file.
        QDir(wd.path()).mkpath(QStringLiteral("TMP_XLS"));
        QDir(wd.path()).mkpath(QStringLiteral("FORM_EXCEL"));
        QFile::copy(QDir(QStringLiteral(TSK_FORMS_DIR)).filePath(QStringLiteral("обходной.xlsx")),
                    QDir(wd.path()).filePath(QStringLiteral("FORM_EXCEL/обходной.xlsx")));
        // The same tests run against a database server when one answers and against the embedded
        // engine otherwise. On failure the constructor stops here with ok still false.
        if (!openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok) return;
        // An organisation, a shop and a division, each row pointing to the one above it. The lists
        // later show this chain as "ООО Ромашка" and "Магазин/Касса", so a changed name here
        // changes the expected cells there.
        org = s.GenId(QStringLiteral("org"));
        s.exec(QStringLiteral("insert into org (id, name, name2) values (?, 'ООО Ромашка', 'ООО РОМАШКА')"), {org});
        tt = s.GenId(QStringLiteral("tt"));
        s.exec(QStringLiteral("insert into tt (id, idorg, name, name2) values (?, ?, 'Магазин', 'МАГАЗИН')"), {tt, org});
        pod = s.GenId(QStringLiteral("pod"));
        s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, ?, 'Касса', 'КАССА')"), {pod, tt});
        s.exec(QStringLiteral("insert into strana (kod, name) values (643, 'РОССИЯ')"));
        s.exec(QStringLiteral("insert into strana (kod, name) values (860, 'УЗБЕКИСТАН')"));
        // Stored in mixed case on purpose, unlike the two names above. The citizenship test uses
        // it to show that a search in upper case does not find such a name.
        s.exec(QStringLiteral("insert into strana (kod, name) values (51, 'Армения')"));
        // The rows above have to be committed before the session becomes read-only for levels 4
        // and 5. The commit also keeps them out of the card's unit of work, so a card left by
        // "Отмена" cannot roll them back.
        s.PCommit();
        if (level == 4 || level == 5) db::SetReadOnly(s, true);
        ok = true;
    }
    ~Fixture()
    {
        // The handlers may hold lambdas that refer to a test's locals, and the payroll link points
        // to a FakePayroll on the test's stack. Both are dropped here so that the next test cannot
        // call into them. The body runs before the members are destroyed, so the session is still
        // usable for the last call.
        cardWindows() = CardWindows();
        SetPayrollLink(nullptr);
        db::SetReadOnly(s, false);
    }
    // an employee as the short editor leaves one, committed
    double employee(const QString& fam, const QString& im, const QString& ot, const QDate& birthday)
    {
        // The permit lets this write through at levels 4 and 5 too, where the session is otherwise
        // read-only, and it ends with the function. The commit comes while the permit is still
        // held. Committing also matters for the cancel tests: the employee must already exist
        // outside the card's unit of work.
        db::WritePermit permit(s);
        const double id = AddEmployee(s);
        s.exec(QStringLiteral("update kart set fam = ?, im = ?, ot = ?, fio2 = ?, birthday = ? where id = ?"),
               {fam, im, ot, Fio2(fam, im, ot), birthday, id});
        s.PCommit();
        return id;
    }
    // Returns a double, so the expected values are written 1.0 or 0.0: QCOMPARE wants both sides
    // of one type. It reads through the test's own session and therefore also sees rows the card
    // has not committed yet.
    double count(const QString& sql, const QVariantList& p = {}) { return db::Num(s.scalar(sql, p)); }
    QString text(const QString& sql, const QVariantList& p = {}) { return db::Text(s.scalar(sql, p)); }
    // every row the card can write, for "nothing changed"
    QString snapshot()
    {
        // Turns the card's tables into one text, a line per row such as "deti:5|12|...", to be
        // compared before and after an action. Ordering by the first column keeps the lines in a
        // stable order. Tables outside this list, such as history and filearchiv, need a count of
        // their own.
        QStringList out;
        for (const char* t : {"kart", "deti", "med", "dog", "patent", "cenob"}) {
            db::Query q = s.exec(QStringLiteral("select * from %1 order by 1").arg(QLatin1String(t)));
            while (q.next()) {
                QStringList row;
                for (int c = 0; c < q.columnCount(); ++c) row << q.value(c).toString();
                out << QString::fromLatin1(t) + QLatin1Char(':') + row.join(QLatin1Char('|'));
            }
        }
        return out.join(QLatin1Char('\n'));
    }
};

void press(QWidget* w, const char* name)
{
    // Looks the button up by its object name and insists that it is visible and enabled, so a test
    // cannot press what a user could not. The name is the failure message. A failing check returns
    // from press alone; the calling test goes on to its next line.
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QVERIFY2(b->isVisible() && b->isEnabled(), name);
    // When the click opens an inner window, this call comes back once that window has closed. A
    // test therefore queues the inner window's steps with QTimer::singleShot before pressing; they
    // run while the click is still being handled.
    QTest::mouseClick(b, Qt::LeftButton);
}

// Leaves a field as the user does: its editing ends.
void leave(QLineEdit* e)
{
    // The signal is emitted directly, so the field's handler runs without the focus moving to
    // another widget. Tests need it after setText as well as after typing, because setText alone
    // does not end the editing.
    emit e->editingFinished();
}

// A payroll program that answers from a list of cards.
class FakePayroll : public PayrollLink {
public:
    // What the payroll program would hold. A test fills or alters the list directly to act out a
    // change made on that side, and reads it back to see what the card has written.
    QList<PayrollCard> cards;
    // Answers for the cards and for the service records alike. Set to false, it acts out payroll
    // tables that are closed while the link itself is still in place, which is a different case
    // from SetPayrollLink(nullptr).
    bool open = true;
    bool namesFail = false;
    // The writing calls in the order they came, as short words such as "create", "names" or "drop
    // 100". The two lookups are not logged, so an empty list means that nothing was written, not
    // that nothing was asked.
    QStringList calls;
    bool cardsOpen() const override { return open; }
    bool serviceOpen() const override { return open; }
    std::optional<PayrollCard> findCard(double nls) override
    {
        // Searches by number alone. An empty answer tells the card that its stored link points
        // nowhere, which starts the lookup by person in payrollFollowUps.
        for (const PayrollCard& c : cards)
            if (c.nls == nls) return c;
        return std::nullopt;
    }
    std::optional<PayrollCard> findPerson(const QString& fam, const QString& im, const QString& ot,
                                          const QDate& b) override
    {
        // All cards are walked and the last match wins. The comparison is exact, letter case
        // included, and the tests keep the payroll names in upper case, so a search finds someone
        // only when it arrives in upper case too.
        std::optional<PayrollCard> last;
        for (const PayrollCard& c : cards)
            if (c.fam == fam && c.im == im && c.ot == ot && c.birthday == b) last = c;
        return last;
    }
    double createCard(db::Session& s, const QString& fam, const QString& im, const QString& ot, const QDate& b,
                      double idkart, bool) override
    {
        // Numbers follow from the size of the list: the first card created in an empty list gets
        // 100, which is where the "drop 100" of the cancel test comes from.
        const double n = 100 + cards.size();
        cards << PayrollCard{n, fam, im, ot, b};
        // The number is written through the session handed in and not committed here, so the link
        // belongs to the card's unit of work and disappears with it on a rollback.
        s.exec(QStringLiteral("update kart set nls = ? where id = ?"), {n, idkart});
        calls << QStringLiteral("create");
        return n;
    }
    void writeNames(db::Session&, double nls, const QString& fam, const QString& im, const QString& ot, const QDate& b) override
    {
        // The call is logged before the failure is thrown. The test of the failing table relies on
        // this: it expects "names" as the last call even though nothing was changed.
        calls << QStringLiteral("names");
        if (namesFail) throw db::Error(QStringLiteral("Таблица kart.dbf: занята другим рабочим местом"));
        // Replaces the whole card but keeps its number, so the link stored in kart goes on
        // pointing to the same person.
        for (PayrollCard& c : cards)
            if (c.nls == nls) c = {nls, fam, im, ot, b};
    }
    // The remaining calls just leave a trace. The number goes into the text through arg(), so 55.0
    // reads "delete 55" in the expected values.
    void updateCard(db::Session&, double) override { calls << QStringLiteral("card"); }
    void updateContracts(db::Session&, double) override { calls << QStringLiteral("contracts"); }
    void deleteServiceRecord(db::Session&, double n) override { calls << QStringLiteral("delete %1").arg(n); }
    void dropEmptyCard(db::Session&, double n) override { calls << QStringLiteral("drop %1").arg(n); }
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot ending in _data is not run as a test itself: it fills the table of rows for the slot of the
// same name without the ending, which then runs once per row.
class TestCard : public QObject {
    Q_OBJECT
private slots:
    void taxNumber_data();
    void taxNumber();
    void insuranceNumber_data();
    void insuranceNumber();
    void namesAndSex_data();
    void namesAndSex();
    void passportSummary_data();
    void passportSummary();
    void saveChecks_data();
    void saveChecks();
    void passportChecks_data();
    void passportChecks();
    void cardRowAndLatestContract();
    void citizenship();
    void listsAndServiceFigures();

    void hireThroughTheWindows_data();
    void hireThroughTheWindows();
    void innerWindowsStayInsideTheCard();
    void fieldBehaviour();
    void savedDatesAndPersonalData();
    void documentWindows();
    void countryPicker();
    void readOnlyLevelsSaveNothing_data();
    void readOnlyLevelsSaveNothing();
    void contractsAtLevelsTwoAndThree();
    void payrollFollowUps();
    void cancelledNewEmployeeTakesItsPayrollCard();
    void clearanceSheet();
    void otherPartsWindows();
    void contractWindowInsideTheCard();
    void editFromThePage();
    void attachmentsInsideTheCard();
    void materialValuesThroughTheirWindows();
};

// --- personal data ---------------------------------------------------------------------

void TestCard::taxNumber_data()
{
    QTest::addColumn<QString>("inn");
    QTest::addColumn<bool>("valid");
    // The last digit checks the nine before it. For 7707083893 the weighted sum is
    // 14+28+0+21+0+72+12+48+72 = 267, the remainder by 11 is 3, and 3 is the last digit. The next
    // row ends in 4 and has to fail.
    QTest::newRow("10 digits") << "7707083893" << true;
    QTest::newRow("10 digits, wrong check") << "7707083894" << false;
    // Twelve digits carry two check digits. For 500100732259 the first ten give 148, remainder 5,
    // the 11th digit; the first eleven give 141, remainder 9, the 12th. The two rows below spoil
    // one of them each, so neither check can be left out unnoticed.
    QTest::newRow("12 digits") << "500100732259" << true;
    QTest::newRow("12 digits, 11th wrong") << "500100732269" << false;
    QTest::newRow("12 digits, 12th wrong") << "500100732258" << false;
    QTest::newRow("11 digits") << "77070838931" << false;
    QTest::newRow("letter") << "77070838A3" << false;
    // Ten characters long, like a good number, so a length check alone would let it through. The
    // same holds for the letter in the row above.
    QTest::newRow("blank inside") << "7707 83893" << false;
    // An empty number is not valid for ValidInn itself, while the card lets the field stay empty.
    // Callers therefore have to test for emptiness before they ask, and fieldBehaviour checks that
    // clearing the field brings no warning.
    QTest::newRow("empty") << "" << false;
}

void TestCard::taxNumber()
{
    QFETCH(QString, inn);
    QFETCH(bool, valid);
    QCOMPARE(ValidInn(inn), valid);
}

void TestCard::insuranceNumber_data()
{
    QTest::addColumn<QString>("snils");
    QTest::addColumn<int>("result");
    // The nine digits are weighted 9 down to 1: for 112-233-445 that is 9+8+14+12+15+12+12+8+5 =
    // 95, the last two digits.
    QTest::newRow("right") << "112-233-445 95" << int(Snils::Ok);
    // Here the weighted sum is 81+18+1 = 100, which does not fit into two digits and is written
    // 00.
    QTest::newRow("sum of 100 counts as 00") << "900-000-091 00" << int(Snils::Ok);
    // The layout is reported when the digits themselves are right. With a wrong sum as well, as
    // two rows further down, the sum is what is reported, so the order of the two checks shows in
    // the results.
    QTest::newRow("no separators, right sum") << "11223344595" << int(Snils::BadLayout);
    QTest::newRow("blanks for dashes") << "112 233 445 95" << int(Snils::BadLayout);
    QTest::newRow("wrong sum") << "112-233-445 96" << int(Snils::BadSum);
    QTest::newRow("wrong sum and layout") << "11223344596" << int(Snils::BadSum);
    // A missing digit counts as a wrong sum and not as a wrong layout, although the dashes and the
    // blank are in place.
    QTest::newRow("ten digits") << "112-233-445 9" << int(Snils::BadSum);
}

void TestCard::insuranceNumber()
{
    QFETCH(QString, snils);
    QFETCH(int, result);
    // The enum goes through int on both sides because the data table has an int column. The
    // messages below do not depend on the row; the layout message carries the pattern the user has
    // to follow.
    QCOMPARE(int(CheckSnils(snils)), result);
    QCOMPARE(SnilsMessage(Snils::BadLayout), QStringLiteral("Неверный формат СНИЛС: 999-999-999 99"));
    QCOMPARE(SnilsMessage(Snils::BadSum), QStringLiteral("Неверный СНИЛС"));
}

void TestCard::namesAndSex_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("sex");
    // The kept form is trimmed, with a capital first letter and the rest in lower case. The sex is
    // guessed from the ending, here "вна".
    QTest::newRow("upper") << "  ИВАНОВНА " << "Ивановна" << "Ж";
    QTest::newRow("ich") << "петрович" << "Петрович" << "М";
    // Just the first word gets a capital: "ахмед оглы" becomes "Ахмед оглы" and "АЛИ КЫЗЫ" becomes
    // "Али кызы". These two words decide the sex where the usual patronymic endings are absent.
    QTest::newRow("ly") << "ахмед оглы" << "Ахмед оглы" << "М";
    QTest::newRow("zy") << "АЛИ КЫЗЫ" << "Али кызы" << "Ж";
    QTest::newRow("no guess") << "Smith" << "Smith" << "";
    // Fifty letters go in and 41 stay: the capital one and forty more. A longer name is cut
    // without an error.
    QTest::newRow("long") << QString(50, u'я') << QStringLiteral("Я") + QString(40, u'я') << "";
    QTest::newRow("empty") << "   " << "" << "";
}

void TestCard::namesAndSex()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, sex);
    QCOMPARE(NormalizeName(typed), kept);
    // GuessSex gets the text as typed, not the normalised one, so it has to cope with blanks and
    // any letter case by itself. The first row, with blanks on both sides and all capitals, would
    // fail otherwise.
    QCOMPARE(GuessSex(typed), sex);
}

void TestCard::passportSummary_data()
{
    QTest::addColumn<QString>("koddoc");
    QTest::addColumn<QDate>("datvyd");
    QTest::addColumn<QString>("summary");
    QTest::newRow("russian") << "21" << QDate(2003, 2, 1) << "ПасРФ, 45 06 123456, выдан 01.02.2003 ОВД Арбат";
    // An employee whose document kind was never filled in is treated as the holder of a Russian
    // passport, the same as kind "21". The kind "1" in the next row gives the foreign wording.
    QTest::newRow("empty kind") << "" << QDate(2003, 2, 1) << "ПасРФ, 45 06 123456, выдан 01.02.2003 ОВД Арбат";
    QTest::newRow("foreign") << "1" << QDate(2003, 2, 1) << "ПасИНО, 45 06 123456, выдан 01.02.2003 ОВД Арбат";
    // An issue date this old is treated like a missing one: the "выдан" part with its comma drops
    // out and the issuer follows the number directly.
    QTest::newRow("old date") << "21" << QDate(1950, 1, 1) << "ПасРФ, 45 06 123456 ОВД Арбат";
    QTest::newRow("no date") << "21" << QDate() << "ПасРФ, 45 06 123456 ОВД Арбат";
}

void TestCard::passportSummary()
{
    QFETCH(QString, koddoc);
    QFETCH(QDate, datvyd);
    QFETCH(QString, summary);
    // The series and the issuer are passed with blanks around them, so each expected text also
    // shows that the parts are trimmed before they are joined.
    QCOMPARE(PassportSummary(koddoc, QStringLiteral(" 45 06 "), QStringLiteral("123456"), datvyd,
                             QStringLiteral("ОВД Арбат ")),
             summary);
}

void TestCard::saveChecks_data()
{
    // Each row says how it differs from the good record built in saveChecks, as "key=value" parts
    // divided by ";". The field is where the focus must go. An empty message with a field set
    // means that the card says nothing and just moves the focus.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("fromContracts");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("good") << "" << true << int(Field::None) << "";
    QTest::newRow("no birth date") << "birthday=" << true << int(Field::Birthday) << "";
    // The two sides of the limit: 31.12.1909 is refused and 01.01.1910 is accepted.
    QTest::newRow("born 31.12.1909") << "birthday=1909-12-31" << true << int(Field::Birthday) << "";
    QTest::newRow("born 01.01.1910") << "birthday=1910-01-01" << true << int(Field::None) << "";
    QTest::newRow("dismissed without date") << "tuvoln" << true << int(Field::Datuvoln) << "";
    QTest::newRow("dismissed 1909") << "tuvoln;datuvoln=1909-06-01" << true << int(Field::Datuvoln) << "";
    // The dismissal date is looked at when the employee is marked as dismissed. Without the mark,
    // a leftover date of 1909 does not stop the save.
    QTest::newRow("working, old dismissal date") << "datuvoln=1909-06-01" << true << int(Field::None) << "";
    QTest::newRow("service start 1909") << "datstaj=1909-01-01" << true << int(Field::Datstaj) << "";
    // The good record starts its service on 01.02.2020, so 31.12.2019 is too early. The row after
    // the next one takes the hiring day itself and is accepted: the comparison is strict.
    QTest::newRow("dismissed before hiring")
        << "tuvoln;datuvoln=2019-12-31" << true << int(Field::Datuvoln)
        << "Дата увольнения 31.12.2019 раньше даты приема 01.02.2020";
    QTest::newRow("dismissed on the hiring day") << "tuvoln;datuvoln=2020-02-01" << true << int(Field::None) << "";
    // Without contracts the start of service is not a hiring date, so a dismissal in 2019 passes
    // although the record says the service starts today. The false in the second column is what
    // tells CheckKart this.
    QTest::newRow("no contracts: today's start is no hiring")
        << "tuvoln;datuvoln=2019-12-31;datstaj=today" << false << int(Field::None) << "";
    // The dismissal lies after the start of service, 01.02.2020, but one day before the hiring
    // order of 02.03.2020. The order's date is thus compared as well, and it is the one named in
    // the message.
    QTest::newRow("dismissed before the hiring order")
        << "tuvoln;datuvoln=2020-03-01;dprikaz=2020-03-02" << true << int(Field::Datuvoln)
        << "Дата увольнения 01.03.2020 раньше даты приема 02.03.2020";
    QTest::newRow("born in the future") << "birthday=tomorrow" << true << int(Field::Birthday)
                                        << "Дата рождения позже сегодняшней";
    QTest::newRow("registration term 1909") << "datreg=1909-01-01" << true << int(Field::Datreg)
                                            << "Срок регистрации: дата не может быть раньше 01.01.1910";
    QTest::newRow("hiring order 1909") << "dprikaz=1909-01-01" << true << int(Field::Dprikaz)
                                       << "Приказ о приеме: дата не может быть раньше 01.01.1910";
    QTest::newRow("bad INN") << "inn=77070838931" << true << int(Field::Inn) << "Неверный ИНН";
    QTest::newRow("bad SNILS layout") << "npfr=11223344595" << true << int(Field::Npfr)
                                      << "Неверный формат СНИЛС: 999-999-999 99";
    QTest::newRow("bad SNILS") << "npfr=112-233-445 96" << true << int(Field::Npfr) << "Неверный СНИЛС";
    // The number is a length: saveChecks builds a note of 251 letters, one more than the 250
    // allowed.
    QTest::newRow("long note") << "note=251" << true << int(Field::Text)
                               << "Характеристика сотрудника, примечания: не более 250 символов";
}

void TestCard::saveChecks()
{
    QFETCH(QString, change);
    QFETCH(bool, fromContracts);
    QFETCH(int, field);
    QFETCH(QString, message);
    // A record that passes all checks. As each row changes no more than it names, a refusal can
    // come from that change alone. The INN and SNILS are the good ones from the tables above.
    KartData k;
    k.fam = QStringLiteral("Иванов");
    k.birthday = QDate(1980, 5, 6);
    k.datstaj = QDate(2020, 2, 1);
    k.inn = QStringLiteral("500100732259");
    k.npfr = QStringLiteral("112-233-445 95");
    // SkipEmptyParts makes the empty change of the first row give no turns at all, so the good
    // record is checked untouched.
    for (const QString& c : change.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // A part without "=", such as "tuvoln", gives the whole part as key and an empty value.
        // "birthday=" also has an empty value, which becomes an invalid date below: the way a row
        // asks for a missing date.
        const QString key = c.section(QLatin1Char('='), 0, 0), v = c.section(QLatin1Char('='), 1);
        // The words "today" and "tomorrow" are resolved when the test runs, so these rows do not
        // age. For keys that are not dates the result is an invalid date that nobody uses.
        const QDate d = v == u"today" ? QDate::currentDate()
                        : v == u"tomorrow" ? QDate::currentDate().addDays(1)
                                           : QDate::fromString(v, Qt::ISODate);
        if (key == u"tuvoln") k.tuvoln = true;
        else if (key == u"birthday") k.birthday = d;
        else if (key == u"datuvoln") k.datuvoln = d;
        else if (key == u"datstaj") k.datstaj = d;
        else if (key == u"datreg") k.datreg = d;
        else if (key == u"dprikaz") k.dprikaz = d;
        else if (key == u"inn") k.inn = v;
        else if (key == u"npfr") k.npfr = v;
        else if (key == u"note") k.note = QString(v.toInt(), u'ж');
    }
    const Refusal r = CheckKart(k, fromContracts);
    QCOMPARE(int(r.field), field);
    QCOMPARE(r.message, message);
}

void TestCard::passportChecks_data()
{
    QTest::addColumn<QString>("koddoc");
    QTest::addColumn<QString>("ser");
    QTest::addColumn<QString>("num");
    QTest::addColumn<QDate>("datvyd");
    QTest::addColumn<QString>("message");
    const QDate d(2010, 3, 4);
    QTest::newRow("russian") << "21" << "4506" << "123456" << d << "";
    // The series may be written with or without the blank, but the number may not: "123 456" is
    // refused a few rows down.
    QTest::newRow("series with a blank") << "21" << "45 06" << "123456" << d << "";
    QTest::newRow("no date") << "21" << "45 06" << "123456" << QDate() << "";
    QTest::newRow("short series") << "21" << "450" << "123456" << d << "Серия паспорта РФ: 4 цифры (например 45 06)";
    // The kind is empty here, and the Russian rules still apply, in line with the summary text,
    // which also reads an empty kind as a Russian passport.
    QTest::newRow("letters in series") << "" << "45АБ" << "123456" << d << "Серия паспорта РФ: 4 цифры (например 45 06)";
    QTest::newRow("short number") << "21" << "4506" << "12345" << d << "Номер паспорта РФ: 6 цифр";
    QTest::newRow("number with a blank") << "21" << "4506" << "123 456" << d << "Номер паспорта РФ: 6 цифр";
    QTest::newRow("foreign, any series") << "1" << "AB" << "X-77" << d << "";
    // The series and number of a foreign passport are free, yet its issue date is held to the same
    // limits as a Russian one. A missing date passes, as the "no date" row shows.
    QTest::newRow("issued 1909") << "1" << "AB" << "1" << QDate(1909, 12, 31)
                                 << "Выдан когда: дата не может быть раньше 01.01.1910";
    QTest::newRow("issued tomorrow") << "21" << "4506" << "123456" << QDate::currentDate().addDays(1)
                                     << "Выдан когда: дата позже сегодняшней";
}

void TestCard::passportChecks()
{
    QFETCH(QString, koddoc);
    QFETCH(QString, ser);
    QFETCH(QString, num);
    QFETCH(QDate, datvyd);
    QFETCH(QString, message);
    QCOMPARE(CheckPassport({koddoc, ser, num, QStringLiteral("ОВД"), datvyd}), message);
}

// --- the card's row and lists ------------------------------------------------------------

void TestCard::cardRowAndLatestContract()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QString(), QDate(1990, 1, 2));
    // ReadKart gives an optional, and it is dereferenced unchecked because the row was created one
    // line above. The record is then changed in memory alone; nothing reaches the database before
    // WriteKart.
    KartData k = *ReadKart(f.s, id);
    k.fam = QStringLiteral("  Сидорова ");
    k.im = QStringLiteral("Анна");
    k.ot = QStringLiteral("Ильинична");
    k.phone = QStringLiteral(" 8-900 ");
    k.tuvoln = true;
    k.datuvoln = QDate(2024, 5, 6);
    k.kontur = true;
    k.datstaj = QDate::currentDate();
    // without contracts: empty position, division 0, zero tariffs
    WriteKart(f.s, k, Latest(Contracts(f.s, id)));
    // Read back from the database, so the checks below see what was stored: the names and the
    // phone trimmed, fio2 built anew in upper case, and the contract columns empty because there
    // is no contract yet.
    KartData back = *ReadKart(f.s, id);
    QCOMPARE(back.fam, QStringLiteral("Сидорова"));
    QCOMPARE(back.phone, QStringLiteral("8-900"));
    QCOMPARE(f.text(QStringLiteral("select fio2 from kart where id = ?"), {id}), QStringLiteral("СИДОРОВА АННА ИЛЬИНИЧНА"));
    QVERIFY(back.tuvoln && back.kontur && !back.vysluga);
    QCOMPARE(back.datuvoln, QDate(2024, 5, 6));
    QCOMPARE(back.doljnost, QString());
    QCOMPARE(back.idpod, 0.0);
    QCOMPARE(back.sum5, 0.0);
    QVERIFY(!back.datreg.isValid()); // an empty date stays NULL
    // two contracts: the newest gives position, division and tariffs
    const double old = AddContract(f.s, id, f.pod);
    // The older contract has to be told apart from the newer one by each value it hands on, so its
    // position, tariff and division all differ from those set below.
    f.s.exec(QStringLiteral("update dog set dat = '2020-01-01', doljn = 'продавец', tarif = 100 where id = ?"), {old});
    // The key is drawn but no division is stored under it yet, which is exactly how a division
    // deleted elsewhere looks to AddContract. RunAction turns the thrown error into its text, so
    // the message can be compared. The same key is then inserted and the call succeeds.
    const double pod2 = f.s.GenId(QStringLiteral("pod"));
    // a division deleted meanwhile takes no contract
    QCOMPARE(db::RunAction([&] { AddContract(f.s, id, pod2); }),
             QStringLiteral("Подразделение не найдено: его удалили на другом рабочем месте"));
    f.s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, ?, 'Склад', 'СКЛАД')"), {pod2, f.tt});
    const double now = AddContract(f.s, id, pod2);
    f.s.exec(QStringLiteral("update dog set dat = '2023-01-01', doljn = ' старший кассир ', tarif = 150.5, "
                            "tarif3 = 12.25, norma4 = 8 where id = ?"),
             {now});
    const QList<Contract> cs = Contracts(f.s, id);
    QCOMPARE(cs.size(), 2);
    // The newest contract comes first in the list. The tariff change below relies on it too, when
    // it follows Contracts(...).first().
    QCOMPARE(cs.first().id, now);
    // The start of service is the date of the earliest contract, 01.01.2020, although the newest
    // one begins in 2023. The date passed in is a fallback for an employee without contracts, as
    // the end of listsAndServiceFigures shows.
    QCOMPARE(ServiceStart(cs, QDate(2024, 1, 1)), QDate(2020, 1, 1));
    QVERIFY(ContractsUseVysluga(cs));
    WriteKart(f.s, back, Latest(cs));
    back = *ReadKart(f.s, id);
    // The position is trimmed and put in upper case in the employee's row, while the contract
    // keeps its own spelling: the tariff change below still reads it in lower case. The tariffs go
    // to sum5 (tarif, 150.5) and sum6 (tarif3, 12.25).
    QCOMPARE(back.doljnost, QStringLiteral("СТАРШИЙ КАССИР"));
    QCOMPARE(back.idpod, pod2);
    QCOMPARE(back.sum5, 150.5);
    QCOMPARE(back.sum6, 12.25);
    // the tariff change copies number and position of the contract it follows
    f.s.exec(QStringLiteral("update dog set num = 'Д-7' where id = ?"), {now});
    const double change = AddTariffChange(f.s, id, Contracts(f.s, id).first());
    QCOMPARE(f.text(QStringLiteral("select num from dog where id = ?"), {change}), QStringLiteral("Д-7"));
    QCOMPARE(f.text(QStringLiteral("select doljn from dog where id = ?"), {change}), QStringLiteral("старший кассир"));
    // One query checks two columns: with ttype and tvyvod both at 1 the sum is 1 + 1 * 10 = 11.
    QCOMPARE(f.count(QStringLiteral("select ttype + tvyvod * 10 from dog where id = ?"), {change}), 11.0);
    QCOMPARE(f.count(QStringLiteral("select idpod from dog where id = ?"), {change}), pod2);
    // Adding the row does not write to the history. An entry appears when the contract window
    // saves a changed tariff, which contractWindowInsideTheCard counts.
    QCOMPARE(f.count(QStringLiteral("select count(*) from history")), 0.0);
    // a list's delete takes only this employee's row
    const double other = f.employee(QStringLiteral("Чужой"), QStringLiteral("Ч"), QString(), QDate(1990, 1, 1));
    const double child = AddChild(f.s, other);
    // The owner's id is part of the condition: the child of another employee survives a delete
    // made with this employee's id, and goes when the right owner is given.
    DeleteListRow(f.s, List::Children, id, child);
    QCOMPARE(f.count(QStringLiteral("select count(*) from deti where id = ?"), {child}), 1.0);
    DeleteListRow(f.s, List::Children, other, child);
    QCOMPARE(f.count(QStringLiteral("select count(*) from deti where id = ?"), {child}), 0.0);
}

void TestCard::citizenship()
{
    Fixture f;
    QVERIFY(f.ok);
    // An empty citizenship falls back to code 643. The stored form is the code followed by blanks
    // and the name, and the name is taken anew from the country table, which is why "старое имя"
    // is replaced two lines below.
    QCOMPARE(CompleteStrana(f.s, QString()), QStringLiteral("643   РОССИЯ"));
    QCOMPARE(CompleteStrana(f.s, QStringLiteral("860")), QStringLiteral("860   УЗБЕКИСТАН"));
    QCOMPARE(CompleteStrana(f.s, QStringLiteral("643   старое имя")), QStringLiteral("643   РОССИЯ"));
    // an unknown code stays as typed
    QCOMPARE(CompleteStrana(f.s, QStringLiteral("999")), QStringLiteral("999"));
    // a code that is not a number is refused
    bool refused = false;
    // The refusal is a thrown db::Error. The flag is needed because a call that returns normally
    // would otherwise pass unnoticed.
    try {
        CompleteStrana(f.s, QStringLiteral("РФ"));
    } catch (const db::Error& e) {
        refused = e.text.contains(QStringLiteral("кодом страны"));
    }
    QVERIFY(refused);
    // the search compares the typed text in upper case with the name as stored
    auto names = [&](const QString& search) {
        // Runs the query the picker would use and collects the names from its second column, so
        // the search is tested without a window.
        const CountryQuery q = ZaprosStrana(search);
        db::Query r = f.s.exec(q.sql, q.params);
        QStringList n;
        while (r.next()) n << db::Text(r.value(1));
        return n;
    };
    QCOMPARE(names(QString()), (QStringList{"Армения", "РОССИЯ", "УЗБЕКИСТАН"}));
    // "ис" becomes "ИС", which is inside УЗБЕКИСТАН but not inside РОССИЯ. The next line becomes
    // "АРМ" and finds nothing, because the stored name "Армения" has small letters after the
    // first.
    QCOMPARE(names(QStringLiteral("ис")), (QStringList{"УЗБЕКИСТАН"}));
    QCOMPARE(names(QStringLiteral("арм")), QStringList());
}

void TestCard::listsAndServiceFigures()
{
    Fixture f;
    QVERIFY(f.ok);
    // The day is fixed and handed to each call, so the age, the colours and the length of service
    // do not depend on when the test runs.
    const QDate today(2024, 6, 15);
    const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QString(), QDate(1990, 1, 2));
    const double child = AddChild(f.s, id);
    f.s.exec(QStringLiteral("update deti set name = 'Петров Иван', birthday = '2010-06-16' where id = ?"), {child});
    const double book = AddMed(f.s, id, 0);
    // The end date equals the fixed day, the edge at which a current book turns red. The month 3
    // is expected as "мар", while the archived book below gets 13, outside the year, and is
    // expected to show an empty cell.
    f.s.exec(QStringLiteral("update med set ser = 'МК', num = '77', dat = '2023-01-01', datend = '2024-06-15', summa = 1234.5, "
                            "proc = 50, mes = 3 where id = ?"),
             {book});
    const double archived = AddMed(f.s, id, 0);
    f.s.exec(QStringLiteral("update med set dat = '2020-01-01', datend = '2021-01-01', tclose = 1, mes = 13 where id = ?"),
             {archived});
    const double policy = AddMed(f.s, id, 1);
    f.s.exec(QStringLiteral("update med set dat = '2023-01-01', datend = '2030-01-01' where id = ?"), {policy});
    const double dog = AddContract(f.s, id, f.pod);
    // The end date 01.01.2000 stands for no end date: it appears in neither of the contract's two
    // lines.
    f.s.exec(QStringLiteral("update dog set doljn = 'Кассир', num = '12', dat = '2021-03-04', datend = '2000-01-01', "
                            "tarif = 120, tarif2 = 8, tarif3 = 10.5, norma4 = 4 where id = ?"),
             {dog});
    const double cen = f.s.GenId(QStringLiteral("cen"));
    f.s.exec(QStringLiteral("insert into cen (id, name) values (?, 'Ключ')"), {cen});
    const double issued = AddValue(f.s, id, cen);

    const QList<ListRow> kids = ZaprosList(f.s, List::Children, id, today);
    QCOMPARE(kids.size(), 1);
    QCOMPARE(kids[0].cells, (QStringList{"16.06.2010", "Петров Иван", "13"})); // 14 only tomorrow
    const QList<ListRow> books = ZaprosList(f.s, List::Books, id, today);
    QCOMPARE(books.size(), 2);
    QCOMPARE(books[0].id, book); // current ones first
    QCOMPARE(books[0].cells.mid(0, 2), (QStringList{"01.01.2023", "МК № 77"}));
    // The expected text comes from the program's own FormatMoney, so this check fixes which value
    // stands in the column and not how money is written.
    QCOMPARE(books[0].cells.value(4), common::FormatMoney(1234.5));
    QCOMPARE(books[0].cells.value(5), QStringLiteral("50%"));
    QCOMPARE(books[0].cells.value(7), QStringLiteral("мар"));
    QCOMPARE(books[0].color, QColor(200, 0, 0)); // ends today and is not archived
    QCOMPARE(books[1].cells.value(3), QStringLiteral("архив"));
    QCOMPARE(books[1].cells.value(7), QString());
    // The archived book ended in 2021, long before the fixed day, and still gets no colour: the
    // archive mark outranks the date.
    QVERIFY(!books[1].color.isValid());
    const QList<ListRow> policies = ZaprosList(f.s, List::Policies, id, today);
    QCOMPARE(policies.size(), 1);
    // A policy has four cells. The sum, the percentage and the month belong to medical books, the
    // same split that the medkn window makes when it hides those fields.
    QCOMPARE(policies[0].cells.size(), 4);
    const QList<ListRow> contracts = ZaprosList(f.s, List::Contracts, id, today);
    QCOMPARE(contracts.size(), 1);
    // The first line pairs tarif with tarif2 (120 and 8 hours), the second line pairs tarif3 with
    // norma4 (10.5 and 4 hours). The organisation stands above the shop and division in the same
    // column.
    QCOMPARE(contracts[0].cells, (QStringList{"Кассир", "04.03.2021", "ООО Ромашка", "120р./8ч.", "", "осн."}));
    QCOMPARE(contracts[0].second, (QStringList{"12 [+]", "", "Магазин/Касса", "10.5р./4ч.", "", ""}));
    QCOMPARE(contracts[0].color, QColor(0, 0, 200));
    const QList<ListRow> values = ZaprosList(f.s, List::Values, id, today);
    QCOMPARE(values.size(), 1);
    QCOMPARE(values[0].id, issued);
    QCOMPARE(values[0].cells, (QStringList{"Ключ", ""}));
    QCOMPARE(values[0].color, QColor(200, 0, 0));
    // Counted in whole steps: from 04.03.2021 three years lead to 04.03.2024, three months to
    // 04.06.2024, and 11 days remain to 15.06.2024.
    QCOMPARE(ServiceText(QDate(2021, 3, 4), today), QStringLiteral("3лет 3мес 11дн на 15.06.2024"));
    QCOMPARE(ServiceStart({}, today), today);
}

// --- the windows -------------------------------------------------------------------------

void TestCard::hireThroughTheWindows_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("Ok !") << true;
    QTest::newRow("Отмена") << false;
}

void TestCard::hireThroughTheWindows()
{
    QFETCH(bool, keep);
    Fixture f;
    QVERIFY(f.ok);
    // gen_id with a step of 0 reads the generator without advancing it. The new employee's id is
    // later expected to be greater, which shows that the key was drawn from this generator.
    const double kartGen = f.count(QStringLiteral("select gen_id(kart, 0) from rdb$database"));
    // a second division, so that the picker's choice shows
    const double otherTt = f.s.GenId(QStringLiteral("tt"));
    f.s.exec(QStringLiteral("insert into tt (id, idorg, name, name2) values (?, ?, 'Склад', 'СКЛАД')"), {otherTt, f.org});
    const double otherPod = f.s.GenId(QStringLiteral("pod"));
    f.s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, ?, 'Приёмка', 'ПРИЁМКА')"), {otherPod, otherTt});
    f.s.PCommit();
    // Taken after the commit of the second division and before any window opens, so the cancelled
    // run can be compared with exactly this state.
    const QString before = f.snapshot();
    // the test's address classifier
    QString classifierFile;
    // BuildClassifier returns an error text, empty on success, and gives the file's path through
    // its second argument. The classifier reads this small database through a connection of its
    // own.
    const QString built = BuildClassifier(f.wd.path(), &classifierFile);
    QVERIFY2(built.isEmpty(), qPrintable(built));
    kladr::Classifier classifier;
    const db::ConnectParams cp =
        ClassifierParams(classifierFile, serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded"));
    classifier.setSource([cp] { return cp; });
    tskfb main(f.s);
    const warehouse::Pages pages = warehouse::InstallPages(main, f.s);
    const Installed w = Install(main, f.s, pages);
    // the contract stays a placeholder here: the contract window is tried in
    // contractWindowInsideTheCard
    cardWindows().contract = {};
    EmployeesTab* page = w.page;
    // The page is never shown in this test, so what it does when shown is called by hand. Without
    // it the list would not have been prepared before "add" is clicked.
    page->resetOnShow();
    kart& card = employeeCard(f.s);
    card.addressWindow()->setClassifier(&classifier);
    // The classifier is a local, but the card's address window keeps a pointer to it. The guard
    // takes it back on any way out, including a failed check that returns early, and as it is
    // declared later it runs before the classifier is destroyed.
    struct Forget {
        kart& c;
        ~Forget() { c.addressWindow()->setClassifier(nullptr); }
    } forget{card};

    // The click on "add" further down does not return until the card is closed, so everything done
    // in the card is queued here first and runs from the card's event loop. A check that fails
    // inside leaves just this lambda, not the test.
    QTimer::singleShot(0, &main, [&] {
        QTRY_VERIFY(card.isVisible());
        // the payroll program is not connected: its warning, nothing else
        QCOMPARE(f.ui.texts(QStringLiteral("warning")),
                 QStringList{QStringLiteral("Ошибка синхронизации с основной базой Картотека сотрудников")});
        QCOMPARE(card.field("strana")->text(), QStringLiteral("643   РОССИЯ"));
        // Typed with the letter case deliberately wrong. The correction happens when the field is
        // left, so each typeText needs its leave before the result is read.
        typeText(card.field("fam"), QStringLiteral("сМИРНОВА"));
        leave(card.field("fam"));
        typeText(card.field("im"), QStringLiteral("ольга"));
        leave(card.field("im"));
        typeText(card.field("ot"), QStringLiteral("петровна"));
        leave(card.field("ot"));
        QCOMPARE(card.field("fam")->text(), QStringLiteral("Смирнова"));
        // The sex was not chosen by anyone: it follows from the patronymic. A new employee has
        // nothing to contradict, so no question is scripted here, unlike in fieldBehaviour.
        QCOMPARE(card.pol()->currentText(), QStringLiteral("Ж"));
        card.birthday()->setDate(QDate(1985, 7, 8));
        typeText(card.field("inn"), QStringLiteral("500100732259"));
        leave(card.field("inn"));
        typeText(card.field("npfr"), QStringLiteral("112-233-445 95"));
        leave(card.field("npfr"));
        // the registration address chosen from the classifier
        kladr_vvod* a = card.addressWindow();
        // Presses one of the address window's buttons and answers the picker it opens. The steps
        // are queued first because the press blocks until the picker closes. The search has to
        // leave exactly one row, which "ok" then takes.
        auto pickIn = [&](const char* button, const QString& search) {
            QTimer::singleShot(0, a, [&, search] {
                Kladr222* p = a->picker();
                QTRY_VERIFY(p->isVisible());
                typeText(p->searchField(), search);
                QCOMPARE(p->model()->rowCount(), 1);
                press(p, "ok");
            });
            press(a, button);
        };
        QTimer::singleShot(0, &card, [&] {
            QTRY_VERIFY(a->isVisible());
            pickIn("pick_region", QStringLiteral("тве"));
            pickIn("pick_gorod", QStringLiteral("тве"));
            pickIn("pick_ulica", QStringLiteral("сов"));
            typeText(a->field(kladr::House), QStringLiteral("5"));
            press(a, "ok");
        });
        press(&card, "adresBtn");
        // Nine parts divided by commas. Parts left out keep their comma, so the house number stays
        // in seventh place. The index was not typed: it came with the classifier's entries.
        QCOMPARE(card.field("adres")->text(), QStringLiteral("170100,Тверская,,Тверь,,Советская,5,,"));
        // the passport
        QTimer::singleShot(0, &card, [&] {
            pasport* p = card.passportWindow();
            QTRY_VERIFY(p->isVisible());
            typeText(p->ser(), QStringLiteral("45 06"));
            typeText(p->num(), QStringLiteral("123456"));
            typeText(p->vydan(), QStringLiteral("ОВД Тверской"));
            p->datvyd()->setDate(QDate(2005, 8, 9));
            press(p, "ok");
        });
        press(&card, "passportBtn");
        QCOMPARE(card.passportSummary()->text(), QStringLiteral("ПасРФ, 45 06 123456, выдан 09.08.2005 ОВД Тверской"));
        // a child
        card.lists()->setCurrentIndex(0);
        // The same pattern as for the other inner windows: queue the steps, press the button, then
        // check the card's list, which has been reloaded by the time press returns.
        QTimer::singleShot(0, &card, [&] {
            deti* d = card.childWindow();
            QTRY_VERIFY(d->isVisible());
            typeText(d->name(), QStringLiteral("Смирнов Антон"));
            d->birthday()->setDate(QDate(2012, 3, 4));
            press(d, "ok");
        });
        press(&card, "detiAdd");
        QCOMPARE(card.listModel(List::Children)->rowCount(), 1);
        // a contract placeholder in the division chosen in the organisation's picker
        card.lists()->setCurrentIndex(1);
        bool picked = false;
        QTimer::singleShot(0, &card, [&] {
            // Both divisions are offered at first, and the search narrows them to "Касса". Had the
            // card taken just any division, the second one could have been stored and the check of
            // idpod at the end would fail.
            vyborPod& picker = divisionPicker(f.s);
            QTRY_VERIFY(picker.isVisible());
            QCOMPARE(picker.model()->rowCount(), 2);
            typeText(picker.searchField(), QStringLiteral("касс"));
            press(&picker, "find");
            QCOMPARE(picker.model()->rowCount(), 1);
            press(&picker, "ok");
            // Set as the lambda's last step, so the check after the press also proves that the
            // picker's steps ran to their end and did not stop at a failed check.
            picked = !picker.isVisible();
        });
        press(&card, "dogAdd");
        QVERIFY(picked);
        QCOMPARE(card.listModel(List::Contracts)->rowCount(), 1);
        QCOMPARE(card.listModel(List::Contracts)->index(0, 2).data(grid::SecondLineRole).toString(),
                 QStringLiteral("Магазин/Касса"));
        // TSK_SHOTS=<folder> keeps a picture of the filled card, to look at
        if (const QString shots = qEnvironmentVariable("TSK_SHOTS"); !shots.isEmpty())
            card.grab().save(QDir(shots).filePath(QStringLiteral("kart.png")));
        if (keep) {
            press(&card, "ok");
        } else {
            f.ui.expectQuestion(kLeave, true);
            press(&card, "cancel");
        }
    });
    f.ui.expectQuestion(QStringLiteral("Добавить нового Сотрудника"), true);
    // the page is not on screen (showing the main window would start the login)
    auto* add = page->findChild<QPushButton*>(QStringLiteral("add"));
    // Checked explicitly because press() cannot be used on a hidden page, and click() on a
    // disabled button does nothing, which would show up much later as a missing card.
    QVERIFY(add->isEnabled());
    add->click();
    QVERIFY(!card.isVisible());
    // All scripted questions were asked: the one about adding the employee and, in the cancelled
    // run, the one about leaving the card.
    QVERIFY(f.ui.scriptDone());
    QVERIFY2(f.ui.texts(QStringLiteral("error")).isEmpty(), qPrintable(f.ui.texts(QStringLiteral("error")).join(" | ")));
    QVERIFY(!f.s.inTransaction());

    // what another workstation sees: committed data only
    db::Session other(QStringLiteral("other"));
    // The second connection must open when a server is running. With the embedded engine it may be
    // refused, and then the checks fall back to the first session, where they are weaker because
    // that session would also see uncommitted rows.
    QVERIFY(openTarget(other, f.wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok ||
            !serverRunning());
    db::Session& look = other.isOpen() ? other : f.s;
    auto n = [&](const char* sql) { return db::Num(look.scalar(QString::fromUtf8(sql))); };
    if (!keep) {
        QCOMPARE(f.snapshot(), before);
        // Rows with an id of zero or below are left out of the count, so it concerns real
        // employees.
        QCOMPARE(n("select count(*) from kart where id > 0"), 0.0);
        QCOMPARE(n("select count(*) from deti"), 0.0);
        QCOMPARE(n("select count(*) from dog"), 0.0);
        QCOMPARE(page->model()->rowCount(), 0);
        return;
    }
    QCOMPARE(n("select count(*) from kart where id > 0"), 1.0);
    const double id = n("select max(id) from kart");
    QVERIFY(id > kartGen);
    QCOMPARE(db::Text(look.scalar(QStringLiteral("select fio2 from kart where id = ?"), {id})),
             QStringLiteral("СМИРНОВА ОЛЬГА ПЕТРОВНА"));
    // Three columns are joined into one text to be compared at once. The trims take off the
    // padding of fixed-length columns.
    QCOMPARE(db::Text(look.scalar(QStringLiteral("select trim(pol) || '/' || trim(inn) || '/' || trim(npfr) from kart where id = ?"), {id})),
             QStringLiteral("Ж/500100732259/112-233-445 95"));
    QCOMPARE(db::Text(look.scalar(QStringLiteral("select trim(ser1) || '/' || trim(pass) || '/' || trim(koddoc) from kart where id = ?"), {id})),
             QStringLiteral("45 06/123456/21"));
    QCOMPARE(look.scalar(QStringLiteral("select datvyd from kart where id = ?"), {id}).toDate(), QDate(2005, 8, 9));
    QCOMPARE(db::Text(look.scalar(QStringLiteral("select strana from kart where id = ?"), {id})),
             QStringLiteral("643   РОССИЯ"));
    QCOMPARE(db::Text(look.scalar(QStringLiteral("select adres from kart where id = ?"), {id})),
             QStringLiteral("170100,Тверская,,Тверь,,Советская,5,,"));
    QCOMPARE(db::Num(look.scalar(QStringLiteral("select nday from kart where id = ?"), {id})), 28.0);
    // Neither value was typed in the card. The division came from the contract chosen in the
    // picker, by way of WriteKart, which copies the latest contract into the employee's row.
    QCOMPARE(db::Num(look.scalar(QStringLiteral("select idpod from kart where id = ?"), {id})), f.pod);
    QCOMPARE(look.scalar(QStringLiteral("select datstaj from kart where id = ?"), {id}).toDate(), QDate::currentDate());
    QCOMPARE(db::Text(look.scalar(QStringLiteral("select name from deti where idkart = ?"), {id})),
             QStringLiteral("Смирнов Антон"));
    QCOMPARE(db::Num(look.scalar(QStringLiteral("select count(*) from dog where idkart = ? and idpod = ? and tvyvod = 1"),
                                 {id, f.pod})),
             1.0);
    // after the card: the payroll program would get the card and its contract
    QCOMPARE(f.ui.texts(QStringLiteral("warning")),
             (QStringList{"Ошибка синхронизации с основной базой Картотека сотрудников",
                          "Ошибка синхронизации с основной базой Картотека сотрудников",
                          "Ошибка синхронизации с основной базой Стаж"}));
    // and the list shows the new employee
    QCOMPARE(page->currentId(), id);
}

void TestCard::innerWindowsStayInsideTheCard()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Ильич"), QDate(1990, 1, 2));
    const double kept = AddChild(f.s, id);
    f.s.exec(QStringLiteral("update deti set name = 'Старший', birthday = '2015-01-01' where id = ?"), {kept});
    // The child has to be committed before the card opens. Otherwise the rollback at the end would
    // take it away as well and the snapshot could not match.
    f.s.PCommit();
    const QString before = f.snapshot();
    kart& card = employeeCard(f.s);
    card.setId(id);
    // Here open() returns at once, so the test talks to the card directly and needs timers just
    // for the inner windows. In the tests that go through the employees page the card itself
    // blocks.
    card.open();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QCOMPARE(card.listModel(List::Children)->rowCount(), 1);

    // a child window left with "Отмена" takes its new bare row back
    QTimer::singleShot(0, &card, [&] {
        QTRY_VERIFY(card.childWindow()->isVisible());
        typeText(card.childWindow()->name(), QStringLiteral("Черновик"));
        press(card.childWindow(), "cancel");
    });
    press(&card, "detiAdd");
    // The list and the table are both checked: the bare row had been inserted before the child
    // window opened, so leaving the window must delete it again, not merely skip a save.
    QCOMPARE(card.listModel(List::Children)->rowCount(), 1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from deti")), 1.0);
    // a child born on 31.12.1909 cannot be saved: the date gets the focus
    QTimer::singleShot(0, &card, [&] {
        deti* d = card.childWindow();
        QTRY_VERIFY(d->isVisible());
        typeText(d->name(), QStringLiteral("Младший"));
        // the empty date takes typed digits; Ctrl+Delete empties it again
        QVERIFY(!FieldDate(d->birthday()).isValid());
        d->birthday()->setFocus();
        QTest::keyClicks(d->birthday(), QStringLiteral("31121909"));
        QCOMPARE(FieldDate(d->birthday()), QDate(1909, 12, 31));
        QTest::keyClick(d->birthday(), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(!FieldDate(d->birthday()).isValid());
        // With a name but no birth date "ok" refuses and the window stays. The date of 1909 is
        // refused in the same way, and after a valid date the same window closes.
        press(d, "ok");
        QVERIFY(d->isVisible());
        d->birthday()->setDate(QDate(1909, 12, 31));
        press(d, "ok");
        QVERIFY(d->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->birthday()));
        d->birthday()->setDate(QDate(2018, 2, 3));
        press(d, "ok");
    });
    press(&card, "detiAdd");
    QCOMPARE(card.listModel(List::Children)->rowCount(), 2);
    // editing the first child, then deleting it
    card.listView(List::Children)->setCurrentIndex(card.listModel(List::Children)->index(0, 0));
    QTimer::singleShot(0, &card, [&] {
        QTRY_VERIFY(card.childWindow()->isVisible());
        card.childWindow()->name()->setText(QStringLiteral("Старший сын"));
        press(card.childWindow(), "ok");
    });
    press(&card, "detiEdit");
    QCOMPARE(f.text(QStringLiteral("select name from deti where id = ?"), {kept}), QStringLiteral("Старший сын"));
    // a medical book
    card.lists()->setCurrentIndex(3);
    // The fourth tab holds the medical books. The title is checked because the same medkn window
    // also serves the policies and takes its title from the kind of record.
    QTimer::singleShot(0, &card, [&] {
        medkn* m = card.medWindow();
        QTRY_VERIFY(m->isVisible());
        QCOMPARE(m->windowTitle(), QStringLiteral("Медицинская книжка"));
        typeText(m->ser(), QStringLiteral("МК"));
        m->dat()->setDate(QDate(2024, 1, 1));
        m->datend()->setDate(QDate(2025, 1, 1));
        press(m, "ok");
    });
    press(&card, "bookAdd");
    QCOMPARE(card.listModel(List::Books)->rowCount(), 1);
    // nobody else sees any of it before "Ok !"
    if (serverRunning()) {
        // A separate connection sees the committed child alone, not the second one and not the
        // book. Possible with a server only, hence the condition.
        db::Session other(QStringLiteral("other"));
        QVERIFY(openTarget(other, f.wd.dbFile(), QStringLiteral("server")).ok);
        QCOMPARE(db::Num(other.scalar(QStringLiteral("select count(*) from deti"))), 1.0);
        QCOMPARE(db::Num(other.scalar(QStringLiteral("select count(*) from med"))), 0.0);
    }
    // "Отмена" asked and refused keeps the card open; accepted rolls everything back
    f.ui.expectQuestion(kLeave, false);
    // Escape must ask the same question as "Отмена", or a key press could drop the work unasked.
    // Refused, it leaves the card and its transaction as they were.
    QTest::keyClick(&card, Qt::Key_Escape);
    QVERIFY(card.isVisible());
    f.ui.expectQuestion(kLeave, true);
    press(&card, "cancel");
    QVERIFY(!card.isVisible());
    QVERIFY(f.ui.scriptDone());
    // Covers all that was done in between: the added child, the new name of the first one and the
    // medical book are gone together.
    QCOMPARE(f.snapshot(), before);
    QVERIFY(!f.s.inTransaction());
}

void TestCard::fieldBehaviour()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Алиев"), QStringLiteral("Рустам"), QString(), QDate(1990, 1, 2));
    // The sex is stored as a small letter here, yet the question below says "Пол Ж": the card
    // shows it as a capital.
    f.s.exec(QStringLiteral("update kart set pol = 'ж', adres = 'Москва' where id = ?"), {id});
    f.s.PCommit();
    kart& card = employeeCard(f.s);
    card.setId(id);
    card.open();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // a patronymic that says otherwise asks, and No keeps the sex
    card.field("ot")->setText(QStringLiteral("гасан оглы"));
    f.ui.expectQuestion(QStringLiteral("Пол Ж\rАлиев Рустам Гасан оглы\rИсправить на М"), false);
    leave(card.field("ot"));
    QCOMPARE(card.pol()->currentText(), QStringLiteral("Ж"));
    // The question returns on the next leave, because after "No" the sex and the patronymic still
    // disagree. Once it is answered with Yes they agree.
    f.ui.expectQuestion(QStringLiteral("Исправить на М"), true);
    leave(card.field("ot"));
    QCOMPARE(card.pol()->currentText(), QStringLiteral("М"));
    // INN and SNILS warn when left wrong, and not when empty
    card.field("inn")->setText(QStringLiteral("77070838931"));
    leave(card.field("inn"));
    card.field("inn")->clear();
    leave(card.field("inn"));
    card.field("npfr")->setText(QStringLiteral("11223344595"));
    leave(card.field("npfr"));
    card.field("npfr")->setText(QStringLiteral("112-233-445 96"));
    leave(card.field("npfr"));
    // Four fields were left and three warnings came: the emptied INN gave none.
    QCOMPARE(f.ui.texts(QStringLiteral("warning")),
             (QStringList{"Неверный ИНН", "Неверный формат СНИЛС: 999-999-999 99", "Неверный СНИЛС"}));
    // the actual address: the same as the registration address on Yes
    f.ui.expectQuestion(QStringLiteral("Адрес фактический совпадает с адресом регистрации ?"), true);
    press(&card, "adres2Btn");
    QCOMPARE(card.field("adres2")->text(), QStringLiteral("Москва"));
    // the address entry on the registration address: without a classifier every part is typed;
    // "Отмена" there changes nothing
    QTimer::singleShot(0, &card, [&] {
        kladr_vvod* a = card.addressWindow();
        QTRY_VERIFY(a->isVisible());
        press(a, "cancel");
    });
    press(&card, "adresBtn");
    QCOMPARE(card.field("adres")->text(), QStringLiteral("Москва"));
    QTimer::singleShot(0, &card, [&] {
        kladr_vvod* a = card.addressWindow();
        QTRY_VERIFY(a->isVisible());
        // The house is the seventh of nine parts, so five empty parts lie between it and the
        // index, and the result has the text "Москва" in first place with six commas after it.
        a->field(kladr::House)->setText(QStringLiteral("7"));
        press(a, "ok");
    });
    press(&card, "adresBtn");
    // a text of one part holds the index only
    QCOMPARE(card.field("adres")->text(), QStringLiteral("Москва,,,,,,7,,"));
    // an address entry set in its place is the one behind the buttons
    f.ui.expectQuestion(kLeave, true);
    press(&card, "cancel");
    // The handler replaces the address window and returns the new text, or an empty optional for
    // no change. The blank at its end is trimmed by the card. "Москва" comes first again because
    // the earlier edit was cancelled.
    cardWindows().address = [](const QString& current) { return std::optional<QString>(current + QStringLiteral(",Тверская ")); };
    card.setId(id);
    card.open();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    press(&card, "adresBtn");
    QCOMPARE(card.field("adres")->text(), QStringLiteral("Москва,Тверская"));
    // the service figures and the question about the length-of-service flag
    f.ui.expectQuestion(kLeave, true);
    press(&card, "cancel");
    const double dog = AddContract(f.s, id, f.pod);
    // A second tariff and its hours are set, which is what makes the card ask about the
    // length-of-service flag when it opens.
    f.s.exec(QStringLiteral("update dog set dat = ?, tarif3 = 5, norma4 = 2 where id = ?"), {QDate(2020, 1, 10), dog});
    f.s.PCommit();
    card.setId(id);
    // The day for the service figures is fixed before open(), since they are worked out while the
    // card loads. The question is scripted before open() for the same reason.
    card.setStajOn(QDate(2024, 3, 15));
    f.ui.expectQuestion(QStringLiteral("ВЫСЛУГА ЛЕТ ИСПОЛЬЗУЕТСЯ"), true);
    card.open();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QVERIFY(card.vysluga()->isChecked());
    QCOMPARE(card.datstaj()->date(), QDate(2020, 1, 10));
    // From 10.01.2020: four years to 10.01.2024, two months to 10.03.2024, five days to
    // 15.03.2024. The start date comes from the contract.
    QCOMPARE(card.stajLabel()->text(), QStringLiteral("4лет 2мес 5дн на 15.03.2024"));
    f.ui.expectQuestion(kLeave, true);
    press(&card, "cancel");
    QVERIFY(f.ui.scriptDone());
}

void TestCard::savedDatesAndPersonalData()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QString(), QDate(1990, 1, 2));
    const double dog = AddContract(f.s, id, f.pod);
    // The contract's date is what counts as the hiring date in the refusal below, 01.02.2020;
    // nobody types it into the card.
    f.s.exec(QStringLiteral("update dog set dat = '2020-02-01' where id = ?"), {dog});
    f.s.PCommit();
    const QString before = f.snapshot();
    kart& card = employeeCard(f.s);
    card.setId(id);
    card.open();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // dismissed before the hiring: said, focused, nothing saved
    card.status()->setCurrentIndex(1);
    card.datuvoln()->setDate(QDate(2019, 5, 5));
    press(&card, "ok");
    QVERIFY(card.isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(card.datuvoln()));
    // value(0) gives an empty text when there was no warning, so the comparison fails cleanly
    // instead of reading past the end of the list.
    QCOMPARE(f.ui.texts(QStringLiteral("warning")).value(0),
             QStringLiteral("Дата увольнения 05.05.2019 раньше даты приема 01.02.2020"));
    // the dismissal date missing: the focus alone says it
    f.ui.clear();
    // The date field is emptied through the helper because a QDateEdit ignores an invalid date
    // passed to setDate. The messages were cleared first, so the check that nothing was said
    // concerns this press alone.
    SetFieldDate(card.datuvoln(), QDate());
    press(&card, "ok");
    QVERIFY(card.isVisible());
    QVERIFY(f.ui.messages.isEmpty());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(card.datuvoln()));
    // a wrong INN is not stored
    card.datuvoln()->setDate(QDate(2024, 5, 5));
    card.field("inn")->setText(QStringLiteral("7707083894"));
    press(&card, "ok");
    QVERIFY(card.isVisible());
    QCOMPARE(f.ui.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Неверный ИНН")});
    // Three refused saves have passed by now, and the card's own session still shows the old rows:
    // the checks run before anything is written.
    QCOMPARE(f.snapshot(), before);
    card.field("inn")->setText(QStringLiteral("7707083893"));
    press(&card, "ok");
    QVERIFY(!card.isVisible());
    QCOMPARE(f.count(QStringLiteral("select tuvoln from kart where id = ?"), {id}), 1.0);
    QCOMPARE(f.s.scalar(QStringLiteral("select datuvoln from kart where id = ?"), {id}).toDate(), QDate(2024, 5, 5));
    QCOMPARE(f.s.scalar(QStringLiteral("select datstaj from kart where id = ?"), {id}).toDate(), QDate(2020, 2, 1));
    QVERIFY(!f.s.inTransaction());
}

void TestCard::documentWindows()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QString(), QDate(1990, 1, 2));
    f.s.exec(QStringLiteral("update kart set koddoc = '1', ser1 = 'AB', pass = '777' where id = ?"), {id});
    const double policy = AddMed(f.s, id, 1);
    f.s.exec(QStringLiteral("update med set summa = 500, proc = 100, mes = 7, dat = '2020-01-01', datend = '2021-01-01' "
                            "where id = ?"),
             {policy});
    f.s.PCommit();
    // a foreign passport opens as such; saved as a Russian one it stores "21"
    pasport p(f.s);
    p.setId(id);
    p.open();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QCOMPARE(p.kind()->currentText(), QStringLiteral("Паспорт иностранный"));
    // The kind is judged as it stands in the window, not as it was stored: switched to the Russian
    // one, the old series "AB" no longer passes.
    p.kind()->setCurrentIndex(0);
    press(&p, "ok");
    // AB is no Russian series
    QVERIFY(p.isVisible());
    QCOMPARE(f.ui.texts(QStringLiteral("warning")).value(0), QStringLiteral("Серия паспорта РФ: 4 цифры (например 45 06)"));
    p.ser()->setText(QStringLiteral("4506"));
    p.num()->setText(QStringLiteral("654321"));
    press(&p, "ok");
    QVERIFY(!p.isVisible() && p.confirmed());
    f.s.PCommit();
    QCOMPARE(f.text(QStringLiteral("select koddoc from kart where id = ?"), {id}), QStringLiteral("21"));
    // a policy keeps the book's values it had
    medkn m(f.s);
    m.setRecord(policy, medkn::Policy);
    m.open();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QCOMPARE(m.windowTitle(), QStringLiteral("Медицинский полис"));
    // The sum and the month are hidden for a policy but must survive a save. The values 500, 100
    // and 7 stored above are checked for this after the window has written the row.
    QVERIFY(!m.summa()->isVisible() && !m.month()->isVisible());
    m.ser()->setText(QStringLiteral("ОМС"));
    // an end date before 01.01.1910 is not saved
    SetFieldDate(m.datend(), QDate(1909, 1, 1));
    press(&m, "ok");
    QVERIFY(m.isVisible());
    m.datend()->setDate(QDate(2031, 1, 1));
    press(&m, "ok");
    QVERIFY(!m.isVisible());
    f.s.PCommit();
    const Med back = *ReadMed(f.s, policy);
    QCOMPARE(back.ser, QStringLiteral("ОМС"));
    QCOMPARE(back.summa, 500.0);
    QCOMPARE(back.proc, 100);
    QCOMPARE(back.mes, 7);
    QCOMPARE(back.typemed, 1);
    // a book with a percentage outside 0/50/100 shows none selected and stores 0
    f.s.exec(QStringLiteral("update med set proc = 30, mes = 0, typemed = 0 where id = ?"), {policy});
    f.s.PCommit();
    m.setRecord(policy, medkn::Book);
    m.open();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    QVERIFY(m.summa()->isVisible());
    for (int pc : {0, 50, 100}) QVERIFY(!m.proc(pc)->isChecked());
    QCOMPARE(m.month()->currentIndex(), 0);
    press(&m, "ok");
    f.s.PCommit();
    QCOMPARE(ReadMed(f.s, policy)->proc, 0);
    QCOMPARE(ReadMed(f.s, policy)->mes, 1);
}

void TestCard::countryPicker()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QString(), QDate(1990, 1, 2));
    kart& card = employeeCard(f.s);
    card.setId(id);
    card.open();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QTimer::singleShot(0, &card, [&] {
        strana* w = card.countryWindow();
        QTRY_VERIFY(w->isVisible());
        // positioned on the current code
        QCOMPARE(w->model()->field(w->view()->currentIndex().row(), QStringLiteral("kod")).toInt(), 643);
        typeText(w->search(), QStringLiteral("узб"));
        QCOMPARE(w->model()->rowCount(), 1);
        press(w, "ok");
    });
    press(&card, "stranaBtn");
    QCOMPARE(card.field("strana")->text(), QStringLiteral("860   УЗБЕКИСТАН"));
    // Ok on an empty list keeps the picker open
    QTimer::singleShot(0, &card, [&] {
        strana* w = card.countryWindow();
        QTRY_VERIFY(w->isVisible());
        typeText(w->search(), QStringLiteral("нет такой"));
        // With no row there is nothing to choose, so "ok" must not close the window or clear the
        // field. The check after the press confirms that the earlier choice is still there.
        QCOMPARE(w->model()->rowCount(), 0);
        press(w, "ok");
        QVERIFY(w->isVisible());
        press(w, "cancel");
    });
    press(&card, "stranaBtn");
    QCOMPARE(card.field("strana")->text(), QStringLiteral("860   УЗБЕКИСТАН"));
    press(&card, "ok");
    QCOMPARE(f.text(QStringLiteral("select strana from kart where id = ?"), {id}), QStringLiteral("860   УЗБЕКИСТАН"));
}

void TestCard::readOnlyLevelsSaveNothing_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("4") << 4;
    QTest::newRow("5") << 5;
}

void TestCard::readOnlyLevelsSaveNothing()
{
    QFETCH(int, level);
    Fixture f(level);
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QString(), QDate(1990, 1, 2));
    {
        // At these levels the session refuses writes, so the sample rows need a permit. The block
        // ends it before the card opens; otherwise the card would be tested with writing allowed.
        db::WritePermit permit(f.s);
        const double child = AddChild(f.s, id);
        f.s.exec(QStringLiteral("update deti set name = 'Сын', birthday = '2015-01-01' where id = ?"), {child});
        AddContract(f.s, id, f.pod);
        f.s.PCommit();
    }
    const QString before = f.snapshot();
    kart& card = employeeCard(f.s);
    card.setId(id);
    card.open();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QVERIFY(!card.field("fam")->isEnabled());
    // These buttons are hidden at levels 4 and 5, while levels 2 and 3 show the contract buttons
    // disabled. The clearance sheet only reads and stays available.
    for (const char* b : {"detiAdd", "detiEdit", "detiDelete", "dogAdd", "dogTariff", "bookAdd", "passportBtn",
                          "checkNls", "resetNls", "stranaBtn"})
        QVERIFY2(!card.findChild<QPushButton*>(QString::fromLatin1(b))->isVisible(), b);
    QVERIFY(card.findChild<QPushButton*>(QStringLiteral("sheet"))->isVisible());
    // whatever reaches a write: the handlers, the inner windows, "Ok !"
    card.field("fam")->setText(QStringLiteral("Другой"));
    // The handlers are called directly because their buttons cannot be pressed. No steps are
    // queued for inner windows, so each handler has to return by itself without opening one that
    // waits for an answer.
    card.addRecord(List::Children);
    card.addRecord(List::Contracts);
    card.deleteRecord(List::Children);
    card.addTariffChange();
    card.editPassport();
    deti* d = card.childWindow();
    // The child window is opened past the card's own barrier to show that it guards itself: its
    // field is disabled, and ok() with a changed text closes the window without writing.
    d->setId(db::Num(f.s.scalar(QStringLiteral("select max(id) from deti"))));
    d->open();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QVERIFY(!d->name()->isEnabled());
    d->name()->setText(QStringLiteral("Чужой"));
    d->ok();
    QVERIFY(!d->isVisible());
    press(&card, "ok");
    QVERIFY(!card.isVisible());
    QVERIFY2(f.ui.texts(QStringLiteral("error")).isEmpty(), qPrintable(f.ui.texts(QStringLiteral("error")).join(" | ")));
    QCOMPARE(f.snapshot(), before);
    // and the routines themselves are refused by the session
    bool refused = false;
    // The last barrier, below all windows: WriteKart called directly is refused by the session
    // with its own text. Comparing that text keeps another database error from passing as the
    // refusal.
    try {
        KartData k = *ReadKart(f.s, id);
        k.fam = QStringLiteral("Другой");
        WriteKart(f.s, k, {});
    } catch (const db::Error& e) {
        refused = e.text == db::WriteRefusedText();
    }
    QVERIFY(refused);
    QCOMPARE(f.snapshot(), before);
}

void TestCard::contractsAtLevelsTwoAndThree()
{
    // Each turn builds a new Fixture, so both levels start from a fresh database. The card is
    // closed by "ok" at the end of the turn, before its session goes.
    for (int level : {2, 3}) {
        Fixture f(level);
        QVERIFY(f.ok);
        const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QString(), QDate(1990, 1, 2));
        AddContract(f.s, id, f.pod);
        f.s.PCommit();
        int contractOpened = 0;
        // Counts how often the contract window would open; the count is above zero after the
        // increment, so the handler answers "saved". A call that got through would thus be seen in
        // the counter.
        cardWindows().contract = [&](double) { return ++contractOpened > 0; };
        kart& card = employeeCard(f.s);
        card.setId(id);
        card.open();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        for (const char* b : {"dogAdd", "dogTariff", "dogEdit", "dogDelete"})
            QVERIFY2(!card.findChild<QPushButton*>(QString::fromLatin1(b))->isEnabled(), b);
        QVERIFY(card.findChild<QPushButton*>(QStringLiteral("detiAdd"))->isEnabled());
        card.lists()->setCurrentIndex(1);
        grid::GridView* v = card.listView(List::Contracts);
        // A double click on the row is a second way to editing that passes the disabled buttons
        // by, and addRecord below is a third. Neither may open the contract window or add a row.
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 0)).center());
        card.addRecord(List::Contracts);
        QCOMPARE(contractOpened, 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from dog")), 1.0);
        press(&card, "ok");
    }
}

void TestCard::cancelledNewEmployeeTakesItsPayrollCard()
{
    // the new employee's payroll card is made on opening; "Отмена" takes it
    // back with the employee
    Fixture f;
    QVERIFY(f.ok);
    FakePayroll payroll;
    SetPayrollLink(&payroll);
    kart& card = employeeCard(f.s);
    const double before = f.count(QStringLiteral("select count(*) from kart"));
    card.setNew();
    card.open();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QCOMPARE(payroll.calls, QStringList{QStringLiteral("create")});
    f.ui.expectQuestion(kLeave, true);
    press(&card, "cancel");
    QVERIFY(!card.isVisible());
    // The list was empty, so the payroll card made on opening got number 100, and that same number
    // is dropped. The payroll side is not part of the database transaction, so the rollback alone
    // would leave its card behind.
    QCOMPARE(payroll.calls, (QStringList{QStringLiteral("create"), QStringLiteral("drop 100")}));
    QCOMPARE(f.count(QStringLiteral("select count(*) from kart")), before);
    // an existing employee's card left by "Отмена" takes nothing from the payroll program
    payroll.calls.clear();
    const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), {}, QDate(1990, 1, 2));
    card.setId(id);
    card.open();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    f.ui.expectQuestion(kLeave, true);
    press(&card, "cancel");
    QVERIFY(!card.isVisible());
    // The employee existed before the card was opened, so cancelling must not touch the payroll
    // side. The calls were cleared above to make the check concern this card alone.
    QCOMPARE(payroll.calls, QStringList());
    QVERIFY(f.ui.scriptDone());
}

void TestCard::payrollFollowUps()
{
    Fixture f;
    QVERIFY(f.ok);
    FakePayroll payroll;
    SetPayrollLink(&payroll);
    const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Ильич"), QDate(1990, 1, 2));
    // Binds the employee to payroll card 7, whose names below are in upper case while the
    // employee's own are not. The comparison has to bridge that difference.
    f.s.exec(QStringLiteral("update kart set nls = 7 where id = ?"), {id});
    f.s.PCommit();
    payroll.cards << PayrollCard{7, QStringLiteral("ПЕТРОВ"), QStringLiteral("ПЁТР"), QStringLiteral("ИЛЬИЧ"), QDate(1990, 1, 2)};
    kart& card = employeeCard(f.s);
    auto openCard = [&] {
        card.setId(id);
        card.open();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
    };
    // only the phone: the payroll card is left alone
    openCard();
    card.field("phone")->setText(QStringLiteral("123"));
    press(&card, "ok");
    QVERIFY(payroll.calls.isEmpty());
    // a new surname follows into the payroll card that still holds the old one
    openCard();
    press(&card, "checkNls");
    // Just the first two lines of the message are compared; whatever follows is left open.
    QCOMPARE(f.ui.texts(QStringLiteral("information")).value(0).section(QLatin1Char('\r'), 0, 1),
             QStringLiteral("Карточка ORVEK принадлежит данному сотруднику\rФИО и д. рождения совпадают"));
    card.field("fam")->setText(QStringLiteral("Петровский"));
    press(&card, "ok");
    QCOMPARE(payroll.calls, QStringList{QStringLiteral("names")});
    // The name reaches the payroll card in upper case. One call, "names", is all that a changed
    // surname causes here.
    QCOMPARE(payroll.cards[0].fam, QStringLiteral("ПЕТРОВСКИЙ"));
    QCOMPARE(f.ui.texts(QStringLiteral("information")).last(), QStringLiteral("Изменены ФИО, д.рождения в основной базе ORVEK"));
    // changed there in the meantime: the mismatch is shown, the local save stays
    payroll.cards[0].im = QStringLiteral("ПАВЕЛ");
    openCard();
    card.field("fam")->setText(QStringLiteral("Петров"));
    press(&card, "ok");
    QVERIFY(!card.isVisible());
    QVERIFY(f.ui.texts(QStringLiteral("warning")).last().startsWith(QStringLiteral("СИСТЕМНАЯ ОШИБКА СИНХРОНИЗАЦИИ ФИО + Д.рождения\rНесовпадение\rПетровский Пётр Ильич 02.01.1990\rПЕТРОВСКИЙ ПАВЕЛ")));
    QCOMPARE(f.text(QStringLiteral("select fam from kart where id = ?"), {id}), QStringLiteral("Петров"));
    // the payroll table fails while the names follow: warned, saved, and the card closes
    payroll.cards[0] = PayrollCard{7, QStringLiteral("ПЕТРОВ"), QStringLiteral("ПЁТР"), QStringLiteral("ИЛЬИЧ"), QDate(1990, 1, 2)};
    payroll.namesFail = true;
    openCard();
    card.field("fam")->setText(QStringLiteral("Сидоров"));
    press(&card, "ok");
    QVERIFY(!card.isVisible());
    // The failure comes after the local commit, so the card counts as saved and closes, and the
    // new surname is in the database although the payroll names were not changed.
    QVERIFY(card.saved());
    QCOMPARE(payroll.calls.last(), QStringLiteral("names"));
    QCOMPARE(f.ui.texts(QStringLiteral("warning")).last(), QStringLiteral("Таблица kart.dbf: занята другим рабочим местом"));
    QCOMPARE(f.text(QStringLiteral("select fam from kart where id = ?"), {id}), QStringLiteral("Сидоров"));
    QVERIFY(!f.s.inTransaction());
    payroll.namesFail = false;
    // the payroll tables closed: warned, saved, and the card closes
    payroll.open = false;
    openCard();
    card.field("fam")->setText(QStringLiteral("Иванов"));
    press(&card, "ok");
    QVERIFY(!card.isVisible());
    QCOMPARE(f.ui.texts(QStringLiteral("warning")).last(), QStringLiteral("Ошибка синхронизации с основной базой Картотека сотрудников"));
    QCOMPARE(f.text(QStringLiteral("select fam from kart where id = ?"), {id}), QStringLiteral("Иванов"));
    // a link not found there: looked up by person, bound on Yes; reset on Yes; kept by "Ok !"
    payroll.open = true;
    // The stored link is still 7, but the list now holds just card 31 with the same person. Two
    // questions follow each other: that 7 was not found, and whether to bind the card found by
    // name and birth date.
    payroll.cards = {PayrollCard{31, QStringLiteral("ИВАНОВ"), QStringLiteral("ПЁТР"), QStringLiteral("ИЛЬИЧ"), QDate(1990, 1, 2)}};
    openCard();
    f.ui.expectQuestion(QStringLiteral("не найдена запись с NLS=7"), true);
    f.ui.expectQuestion(QStringLiteral("Карточка найдена ID KART.NLS=31"), true);
    press(&card, "checkNls");
    // The new number stands in the field first and is stored with "ok". The reset below works the
    // same way, with 0 meaning that no payroll card is bound.
    QCOMPARE(card.field("nls")->text(), QStringLiteral("31"));
    press(&card, "ok");
    QCOMPARE(f.count(QStringLiteral("select nls from kart where id = ?"), {id}), 31.0);
    openCard();
    f.ui.expectQuestion(QStringLiteral("Сбросить значение ID kart nls ?"), true);
    press(&card, "resetNls");
    QCOMPARE(card.field("nls")->text(), QStringLiteral("0"));
    press(&card, "ok");
    QCOMPARE(f.count(QStringLiteral("select nls from kart where id = ?"), {id}), 0.0);
    // a deleted contract takes its service record along
    const double dog = AddContract(f.s, id, f.pod);
    // The contract's own nls is the number of its service record, separate from the employee's. It
    // is what "delete 55" refers to, and the call is made on the delete itself, before the card is
    // saved.
    f.s.exec(QStringLiteral("update dog set nls = 55 where id = ?"), {dog});
    f.s.PCommit();
    openCard();
    card.lists()->setCurrentIndex(1);
    f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
    press(&card, "dogDelete");
    QCOMPARE(payroll.calls.last(), QStringLiteral("delete 55"));
    press(&card, "ok");
    QCOMPARE(f.count(QStringLiteral("select count(*) from dog")), 0.0);
    QVERIFY(f.ui.scriptDone());
    // without the payroll program the delete says to do it by hand
    SetPayrollLink(nullptr);
    // The local delete goes through without a link as well; the warning is all that tells the user
    // about the record left on the other side.
    const double dog2 = AddContract(f.s, id, f.pod);
    f.s.PCommit();
    openCard();
    card.lists()->setCurrentIndex(1);
    f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
    press(&card, "dogDelete");
    QCOMPARE(f.ui.texts(QStringLiteral("warning")).last(),
             QStringLiteral("Ощибка синхронизации удаления договора в ORVEK ЗПиК\rУдалите вручную в ORVEK ЗПиК"));
    press(&card, "ok");
    QCOMPARE(f.count(QStringLiteral("select count(*) from dog where id = ?"), {dog2}), 0.0);
}

void TestCard::clearanceSheet()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Ильич"), QDate(1990, 1, 2));
    // Adds one material value with its issue date, return date and closed mark. The dates are
    // QVariants so that they go straight into the query's parameters.
    auto value = [&](const QString& name, const QVariant& datvyd, const QVariant& datsdal, int tclose) {
        const double cen = f.s.GenId(QStringLiteral("cen"));
        f.s.exec(QStringLiteral("insert into cen (id, name) values (?, ?)"), {cen, name});
        const double o = AddValue(f.s, id, cen);
        f.s.exec(QStringLiteral("update cenob set datvyd = ?, datsdal = ?, tclose = ? where id = ?"), {datvyd, datsdal, tclose, o});
    };
    value(QStringLiteral("Ноутбук"), QDate(2021, 4, 5), QDate(2023, 6, 7), 1);
    // Added second but expected first in the sheet, since the rows are ordered by name. Its return
    // date of 01.01.2000 means not returned, and without the closed mark the last column stays
    // empty too.
    value(QStringLiteral("Ключ от склада"), QDate(2022, 1, 2), QDate(2000, 1, 1), 0);
    f.s.PCommit();
    kart& card = employeeCard(f.s);
    card.setId(id);
    card.open();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QCOMPARE(card.listModel(List::Values)->rowCount(), 2);
    press(&card, "sheet");
    QCOMPARE(f.ui.opened.size(), 1);
    const QString file = f.ui.opened[0];
    QVERIFY(QFileInfo(file).absolutePath().endsWith(QStringLiteral("TMP_XLS")));
    // CheckPackage returns the faults it finds in the xlsx file, so an empty list is a pass, and a
    // failure shows what is wrong.
    QVERIFY2(CheckPackage(file).isEmpty(), qPrintable(CheckPackage(file).join("; ")));
    // The card is closed before the conversion, as a missing LibreOffice ends the test at the skip
    // below.
    press(&card, "ok");
    QTemporaryDir tmp;
    QString error;
    bool missing = false;
    const auto csv = ConvertToCsv({file}, tmp.path(), &error, &missing);
    if (missing) QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The converted sheets are keyed by the file's name without its extension, so the lookup is
    // derived from the file the card opened.
    const auto rows = csv.value(QFileInfo(file).completeBaseName());
    QCOMPARE(CsvAt(rows, QStringLiteral("A2")), QStringLiteral("Сотрудник: Петров Пётр Ильич, 02.01.1990"));
    QCOMPARE(CsvAt(rows, QStringLiteral("A5")), QStringLiteral("Ключ от склада"));
    QCOMPARE(CsvAt(rows, QStringLiteral("B5")), QStringLiteral("02.01.2022"));
    QCOMPARE(CsvAt(rows, QStringLiteral("C5")), QString()); // at or before 01.01.2000: empty
    QCOMPARE(CsvAt(rows, QStringLiteral("D5")), QString());
    QCOMPARE(CsvAt(rows, QStringLiteral("A6")), QStringLiteral("Ноутбук"));
    QCOMPARE(CsvAt(rows, QStringLiteral("C6")), QStringLiteral("07.06.2023"));
    QCOMPARE(CsvAt(rows, QStringLiteral("D6")), QStringLiteral("Сдано"));
    QCOMPARE(CsvAt(rows, QStringLiteral("A7")), QString());
    // the borders of the list
    xlsx::Workbook book;
    QVERIFY(book.open(file));
    const int all = xlsx::BorderLeft | xlsx::BorderTop | xlsx::BorderBottom | xlsx::BorderRight;
    // The frame must cover the list and end with it: row 5 is the first value, cell D6 is the last
    // one, and row 7 below has no border. CSV carries no borders, so the file is opened again as a
    // workbook.
    QCOMPARE(book.sheet(1)->format(5, 1).borders, all);
    QCOMPARE(book.sheet(1)->format(6, 4).borders, all);
    QCOMPARE(book.sheet(1)->format(7, 1).borders, 0);
}

// The windows other parts put in place: what the card hands them and what it
// does with their answer.
void TestCard::otherPartsWindows()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QString(), QDate(1990, 1, 2));
    const double dog = AddContract(f.s, id, f.pod);
    f.s.exec(QStringLiteral("update dog set dat = '2021-05-06', num = 'Д-1', doljn = 'Кассир' where id = ?"), {dog});
    const double cen = f.s.GenId(QStringLiteral("cen"));
    f.s.exec(QStringLiteral("insert into cen (id, name) values (?, 'Ключ')"), {cen});
    f.s.PCommit();
    QList<double> contractWindow;
    bool saveContract = false;
    QDate vacationsFrom;
    QString issuedName;
    // The handler's answer tells the card whether the contract was saved. The flag is read at the
    // time of the call, so the test can switch it between two presses. The ids are kept to look
    // the rows up afterwards.
    cardWindows().contract = [&](double iddog) {
        contractWindow << iddog;
        return saveContract;
    };
    // The card passes the date of the contract, 06.05.2021, as the day from which vacations are
    // counted.
    cardWindows().vacations = [&](double idkart, const QDate& d) {
        QCOMPARE(idkart, id);
        vacationsFrom = d;
    };
    // The insert goes through the card's session, so it belongs to the same transaction and the
    // last line of the test expects it to be gone. Any unused number serves as the key, hence the
    // borrowed generator.
    cardWindows().files = [&](double idkart) {
        // the attachments window stores a file for the employee
        f.s.exec(QStringLiteral("insert into filearchiv (id, idkart, filename) values (gen_id(deti, 1), ?, 'a.pdf')"), {idkart});
    };
    cardWindows().pickValue = [&] { return std::optional<double>(cen); };
    cardWindows().issue = [&](double, const QString& name) {
        issuedName = name;
        return true;
    };
    kart& card = employeeCard(f.s);
    card.setId(id);
    card.open();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QCOMPARE(card.filesButton()->text(), QStringLiteral("Файлы: [0]"));
    press(&card, "files");
    // The number on the button is read anew after the handler returns, and it includes the
    // uncommitted row.
    QCOMPARE(card.filesButton()->text(), QStringLiteral("Файлы: [1]"));
    press(&card, "vacations");
    QCOMPARE(vacationsFrom, QDate(2021, 5, 6));
    // a tariff change left unsaved in the contract window takes its row back; saved, it stays
    card.lists()->setCurrentIndex(1);
    press(&card, "dogTariff");
    QCOMPARE(contractWindow.size(), 1);
    QCOMPARE(card.listModel(List::Contracts)->rowCount(), 1);
    // The handler was given the id of a row that already existed, and after the answer "not saved"
    // that row is gone. A new contract row is thus stored before its window opens.
    QCOMPARE(f.count(QStringLiteral("select count(*) from dog where id = ?"), {contractWindow[0]}), 0.0);
    saveContract = true;
    press(&card, "dogTariff");
    QCOMPARE(card.listModel(List::Contracts)->rowCount(), 2);
    QCOMPARE(f.text(QStringLiteral("select num from dog where id = ?"), {contractWindow[1]}), QStringLiteral("Д-1"));
    press(&card, "dogEdit");
    QCOMPARE(contractWindow.size(), 3);
    // a material value: picked, issued, titled with its name
    card.lists()->setCurrentIndex(5);
    press(&card, "cenobAdd");
    QCOMPARE(issuedName, QStringLiteral("Ключ"));
    QCOMPARE(card.listModel(List::Values)->rowCount(), 1);
    // the card's own patent window: left with "Отмена", its new row goes
    card.lists()->setCurrentIndex(2);
    QTimer::singleShot(0, &card, [&] {
        QTRY_VERIFY(card.patentWindow()->isVisible());
        press(card.patentWindow(), "cancel");
    });
    press(&card, "patentAdd");
    QCOMPARE(card.listModel(List::Patents)->rowCount(), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from patent")), 0.0);
    // Cancelling undoes what the handlers left: the saved tariff change, the issued value and the
    // stored file. The one contract that remains was committed before the card opened.
    f.ui.expectQuestion(kLeave, true);
    press(&card, "cancel");
    QCOMPARE(f.count(QStringLiteral("select count(*) from dog")), 1.0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from cenob")), 0.0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from filearchiv")), 0.0);
}

// The program's contract window, as the card opens it: what it saves stays
// inside the card's unit, kept by the card's "Ok !", undone by its "Отмена",
// the tariff change logged once.
void TestCard::contractWindowInsideTheCard()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QString(), QDate(1990, 1, 2));
    const double iddog = AddContract(f.s, id, f.pod);
    f.s.exec(QStringLiteral("update dog set dat = '2021-05-06', num = 'Д-1', doljn = 'Кассир', tarif = 100 where id = ?"), {iddog});
    f.s.PCommit();
    tskfb main(f.s);
    const warehouse::Pages pages = warehouse::InstallPages(main, f.s);
    Install(main, f.s, pages);
    ::dog* window = main.findChild<::dog*>();
    // Install creates the contract window under the main window and hooks it into cardWindows(),
    // unlike in the hiring test, where that handler was emptied. The window is looked up here so
    // that the queued steps can reach it.
    QVERIFY(window);
    kart& card = employeeCard(f.s);
    // The cancelled turn comes first. The second then starts from the stored tariff of 100 again,
    // so a leftover of the first would show as a wrong tariff or as a second history row.
    for (bool keep : {false, true}) {
        card.setId(id);
        card.open();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        card.lists()->setCurrentIndex(1);
        QTimer::singleShot(0, &card, [&] {
            QTRY_VERIFY(window->isVisible());
            window->tarif()->setText(QStringLiteral("200"));
            press(window, "ok");
        });
        press(&card, "dogEdit");
        QVERIFY(!window->isVisible());
        if (keep) {
            press(&card, "ok");
        } else {
            f.ui.expectQuestion(kLeave, true);
            press(&card, "cancel");
        }
        QCOMPARE(f.count(QStringLiteral("select tarif from dog where id = ?"), {iddog}), keep ? 200.0 : 100.0);
        // The history row is written in the same transaction as the tariff: none after the cancel,
        // exactly one after the save. Two would mean that both the card and the window had logged
        // it.
        QCOMPARE(f.count(QStringLiteral("select count(*) from history where iddog = ?"), {iddog}), keep ? 1.0 : 0.0);
    }
    // These handlers belong to the main window of this test, which is destroyed at the end of the
    // function and before the fixture clears the rest.
    cardWindows().contract = {};
    cardWindows().vacations = {};
}

// Editing from the employees page: the payroll program follows a save, not a cancel.
void TestCard::editFromThePage()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QString(), QDate(1990, 1, 2));
    tskfb main(f.s);
    const warehouse::Pages pages = warehouse::InstallPages(main, f.s);
    const Installed w = Install(main, f.s, pages);
    w.page->resetOnShow();
    kart& card = employeeCard(f.s);
    // The click on "edit" blocks until the card closes, so the card's steps are queued in front of
    // it. The leave question is scripted inside, right before the press that raises it.
    QTimer::singleShot(0, &main, [&] {
        QTRY_VERIFY(card.isVisible());
        f.ui.expectQuestion(kLeave, true);
        press(&card, "cancel");
    });
    w.page->findChild<QPushButton*>(QStringLiteral("edit"))->click();
    // One message in all, and it is the question. A payroll warning here would mean that the page
    // had started the follow-up after a cancel; the second half expects that warning after a save.
    QVERIFY(f.ui.messages.size() == 1 && f.ui.messages[0].kind == QStringLiteral("question"));
    QTimer::singleShot(0, &main, [&] {
        QTRY_VERIFY(card.isVisible());
        card.field("phone")->setText(QStringLiteral("555"));
        press(&card, "ok");
    });
    w.page->findChild<QPushButton*>(QStringLiteral("edit"))->click();
    QCOMPARE(f.ui.texts(QStringLiteral("warning")),
             QStringList{QStringLiteral("Ошибка синхронизации с основной базой Картотека сотрудников")});
    QCOMPARE(f.text(QStringLiteral("select phone from kart where id = ?"), {id}), QStringLiteral("555"));
    // The list has been reloaded after the save and must still stand on the edited employee.
    QCOMPARE(w.page->currentId(), id);
    QVERIFY(f.ui.scriptDone());
}

// "Файлы" opens the program's attachments window on the employee; what it
// stores stays inside the card's unit of work.
void TestCard::attachmentsInsideTheCard()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QString(), QDate(1990, 1, 2));
    FileSaveLoad files(f.s);
    tools::Windows service;
    service.files = &files;
    // Connects the service windows to the card, so that its "files" button opens this window. The
    // window works on the same session as the card, which puts its inserts into the card's
    // transaction.
    WirePersonnel(service);
    QFile doc(f.wd.file(QStringLiteral("договор.pdf")));
    QVERIFY(doc.open(QIODevice::WriteOnly));
    doc.write("%PDF-1.4 test");
    doc.close();
    kart& card = employeeCard(f.s);
    for (bool keep : {false, true}) {
        card.setId(id);
        card.open();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTimer::singleShot(0, &card, [&] {
            QTRY_VERIFY(files.isVisible());
            QCOMPARE(files.owner().idkart, id);
            // Three windows deep: the card opened the files window, and adding a row opens the
            // description dialog on top of it. Each level queues the steps of the next one before
            // the press that blocks.
            QTimer::singleShot(0, &files, [&] {
                QTRY_VERIFY(files.descriptionDialog()->isVisible());
                files.descriptionDialog()->field()->setText(QStringLiteral("Трудовой договор"));
                press(files.descriptionDialog(), "ok");
            });
            // The system's file dialog is answered by the scripted platform, so the name has to be
            // set before "addRow" is pressed.
            f.ui.answerFileDialog(doc.fileName());
            press(&files, "addRow");
            QCOMPARE(files.model()->rowCount(), 1);
            press(&files, "ok");
        });
        press(&card, "files");
        // One file in both turns. In the second turn this also shows that the file of the
        // cancelled first turn did not stay behind.
        QCOMPARE(card.filesButton()->text(), QStringLiteral("Файлы: [1]"));
        if (keep) {
            press(&card, "ok");
        } else {
            f.ui.expectQuestion(kLeave, true);
            press(&card, "cancel");
        }
        QCOMPARE(f.count(QStringLiteral("select count(*) from filearchiv where idkart = ?"), {id}), keep ? 1.0 : 0.0);
    }
    QVERIFY(f.ui.scriptDone());
    QVERIFY2(f.ui.texts(QStringLiteral("error")).isEmpty(), qPrintable(f.ui.texts(QStringLiteral("error")).join(" | ")));
}

// A material value issued through the picker and the issue window the card
// opens: the issue window titled with the value's name, all of it kept by
// "Ok !" and the clearance sheet then listing it.
void TestCard::materialValuesThroughTheirWindows()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QString(), QDate(1990, 1, 2));
    for (const char* name : {"Ноутбук", "Ключ"}) {
        const double cen = f.s.GenId(QStringLiteral("cen"));
        f.s.exec(QStringLiteral("insert into cen (id, name) values (?, ?)"), {cen, QString::fromUtf8(name)});
    }
    f.s.PCommit();
    kart& card = employeeCard(f.s);
    card.setId(id);
    card.open();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    card.lists()->setCurrentIndex(5);
    QString title;
    QTimer::singleShot(0, &card, [&] {
        vybcen* picker = card.valuePicker();
        QTRY_VERIFY(picker->isVisible());
        QCOMPARE(picker->model()->rowCount(), 2);
        int row = -1;
        // The row is found by name, so the test does not depend on the order in which the picker
        // lists the values.
        for (int r = 0; r < picker->model()->rowCount(); ++r)
            if (picker->model()->index(r, 0).data().toString() == QStringLiteral("Ноутбук")) row = r;
        QVERIFY(row >= 0);
        picker->view()->setCurrentIndex(picker->model()->index(row, 0));
        // The issue window opens after the picker is accepted, so its steps are queued before the
        // press on the picker's "ok". The title is copied out and compared after both windows have
        // closed.
        QTimer::singleShot(0, &card, [&] {
            ::cenob* issue = card.issueWindow();
            QTRY_VERIFY(issue->isVisible());
            title = issue->windowTitle();
            issue->issued()->setDate(QDate(2024, 2, 3));
            press(issue, "ok");
        });
        press(picker, "ok");
    });
    press(&card, "cenobAdd");
    QCOMPARE(title, QStringLiteral("Ноутбук"));
    QCOMPARE(card.listModel(List::Values)->rowCount(), 1);
    QCOMPARE(card.listModel(List::Values)->index(0, 0).data().toString(), QStringLiteral("Ноутбук"));
    press(&card, "ok");
    // Read after "ok" on the card, when the issue date entered two windows deeper has been stored
    // with the rest.
    QCOMPARE(f.s.scalar(QStringLiteral("select datvyd from cenob where idkart = ?"), {id}).toDate(), QDate(2024, 2, 3));
}

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCard)
#include "test_card.moc"
