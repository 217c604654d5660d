// Candidates and interviews: the list's filters and sorts, the record as it is
// written, the directories and their delete guard, the filter description,
// the link of a candidate to the card he became, the two-sheet export opened
// in LibreOffice, and the candidate window, its directory and the page.

#include "core/db/access.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/ui/grid.h"
#include "core/ui/listwindow.h"
#include "personnel/candidates/candidates.h"
#include "personnel/ui/filter_kandid.h"
#include "personnel/ui/kandidat.h"
#include "personnel/ui/kandidat_tab.h"
#include "personnel/ui/spr_edit2.h"
#include "reporting/xlsx/workbook.h"
#include "tests/access/access_fixture.h"
#include "tests/reporting/package_check.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/staff_fixture.h"
#include "tests/warehouse/catalogue/modal_script.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace testing;
namespace cand = personnel::candidates;

namespace {

// Adds to the staff fixture two vacancies and two sources from the candidates' directory, plus
// helpers that write candidates through the same functions the program uses. If the database does
// not open, ok stays false and the ids stay 0, so tests check ok first.
struct Fixture : StaffFixture {
    bool ok = false;
    double cashier = 0, loader = 0, site = 0, paper = 0;
    Fixture()
    {
        copyForm(QStringLiteral("собеседование.xlsx"));
        ok = open();
        if (!ok) return;
        cashier = spr(1, QStringLiteral("Кассир"));
        loader = spr(1, QStringLiteral("Грузчик"));
        site = spr(2, QStringLiteral("Сайт"));
        paper = spr(2, QStringLiteral("Газета"));
        s.PCommit();
    }
    // The read-only test changes the level in the shared login state; putting it back keeps it
    // from the tests that follow.
    ~Fixture() { login::state() = login::LoginState(); }
    // Adds a directory value and returns its id. Kind 1 is a vacancy and kind 2 a source. The
    // caller commits.
    double spr(int kind, const QString& name)
    {
        const double id = cand::AddSprKand(s, kind);
        cand::WriteSprKandName(s, id, name);
        return id;
    }
    // Writes a candidate who differs from the others only in what the test passes in: the first
    // name, patronymic, birth date, phone and rate are fixed. The dates left out are unset. The
    // rate has a third decimal on purpose, so that rounding shows up in the export. Nothing is
    // committed here.
    double candidate(const QString& fam, const QDate& dat, double doljn, double istok, int resultat = 0, int status = 0,
                     const QDate& staj = {}, const QDate& staj2 = {})
    {
        const double id = cand::AddCandidate(s);
        cand::Candidate c;
        c.fam = fam;
        c.im = QStringLiteral("Иван");
        c.ot = QStringLiteral("Петрович");
        c.birthday = QDate(1990, 5, 20);
        c.dat = dat;
        c.iddoljn = doljn;
        c.idistok = istok;
        c.resultat = resultat;
        c.status = status;
        c.datstaj = staj;
        c.datstaj2 = staj2;
        c.phone = QStringLiteral("+7 900 000-00-00");
        c.stavka0 = 30000.456;
        cand::WriteCandidate(s, id, c);
        return id;
    }
    // Runs the query built for the filter and returns the surnames in the order the database gives
    // them, so a comparison checks the sorting as well as the selection.
    QStringList names(const cand::Filter& f)
    {
        QStringList out;
        const cand::Query q = cand::ZaprosKandidat(f);
        db::Query r = s.exec(q.sql, q.params);
        while (r.next()) out << db::Text(r.value(QStringLiteral("fam")));
        return out;
    }
    double num(const QString& sql, const QVariantList& p = {}) { return db::Num(s.scalar(sql, p)); }
};

// The interview day the tests share; other dates in the period are given as offsets from it.
const QDate kDay(2024, 3, 11);

} // namespace

// Each slot, and each row of a data-driven slot, builds its own Fixture where it needs a database,
// so ids and counts do not depend on the order of the tests.
class TestCandidates : public QObject {
    Q_OBJECT
private slots:
    void listFilters_data();
    void listFilters();
    void sortOrders_data();
    void sortOrders();
    void recordAsWritten();
    void nameCaseAndDescription();
    void directoryDeleteGuard();
    void linkedOnce();
    void linkSurvivesDeletes();
    void exportBothSheets();
    void candidateWindowSavesAndCancels();
    void candidateWindowRefusesBadDates();
    void pageAddEditDeleteAndExtraFilter();
    void readOnlyLevelSavesNothing_data();
    void readOnlyLevelSavesNothing();
};

// The setting is a short keyword that listFilters turns into one field of the filter; the expected
// names are in list order.
void TestCandidates::listFilters_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the day only") << "" << QStringList{"Алов", "Белов", "Волков", "Гусев"};
    QTest::newRow("search in lower case") << "search=лов" << QStringList{"Алов", "Белов"};
    // The fixture names everyone Иван Петрович, so this text matches in the patronymic and brings
    // back all four of the day.
    QTest::newRow("search in the first name") << "search=петр" << QStringList{"Алов", "Белов", "Волков", "Гусев"};
    QTest::newRow("vacancy") << "doljn" << QStringList{"Алов", "Волков"};
    QTest::newRow("source") << "istok" << QStringList{"Белов", "Волков"};
    QTest::newRow("status any") << "status=0" << QStringList{"Алов", "Белов", "Волков", "Гусев"};
    // The filter holds the stored code plus one, leaving 0 for "any": 1 finds code 0 (Белов and
    // Гусев), and 2 finds code 1 (Алов). The result filter works the same way, so result=2 finds
    // Волков, whose stored result is 1.
    QTest::newRow("status <..> is code 0") << "status=1" << QStringList{"Белов", "Гусев"};
    QTest::newRow("status Да") << "status=2" << QStringList{"Алов"};
    QTest::newRow("result Годен") << "result=2" << QStringList{"Волков"};
    QTest::newRow("planned from") << "stajFrom" << QStringList{"Алов"};
    QTest::newRow("actual to") << "staj2To" << QStringList{"Волков"};
    // Давыдов comes first because his interview was three days earlier; the others share a day and
    // follow in order of name.
    QTest::newRow("a longer period") << "wide" << QStringList{"Давыдов", "Алов", "Белов", "Волков", "Гусев"};
}

// The same six candidates are written for each row, and then one condition is added to a filter
// for the single day.
void TestCandidates::listFilters()
{
    QFETCH(QString, setting);
    QFETCH(QStringList, expected);
    Fixture f;
    QVERIFY(f.ok);
    f.candidate(QStringLiteral("Алов"), kDay, f.cashier, f.paper, 0, 1, QDate(2024, 4, 1));
    f.candidate(QStringLiteral("Белов"), kDay, f.loader, f.site);
    f.candidate(QStringLiteral("Волков"), kDay, f.cashier, f.site, 1, 2, {}, QDate(2024, 3, 20));
    // saved without vacancy or source: listed through the row that stands for none
    f.candidate(QStringLiteral("Гусев"), kDay, 0, 0);
    // Three days before the period, so he shows up only when the "wide" setting moves the start
    // back.
    f.candidate(QStringLiteral("Давыдов"), kDay.addDays(-3), f.loader, f.paper);
    // a vacancy that names no directory row: never listed
    f.candidate(QStringLiteral("Ершов"), kDay, 9999, f.site);
    cand::Filter flt;
    // Both ends of the period are inclusive: with from equal to to, that day's interviews are
    // still listed.
    flt.from = flt.to = kDay;
    // "search=", "status=" and "result=" are each seven characters long, so mid(7) is the value
    // after the sign.
    if (setting.startsWith(QLatin1String("search="))) flt.search = setting.mid(7);
    if (setting == u"doljn") flt.iddoljn = f.cashier;
    if (setting == u"istok") flt.idistok = f.site;
    if (setting.startsWith(QLatin1String("status="))) flt.status = setting.mid(7).toInt();
    if (setting.startsWith(QLatin1String("result="))) flt.result = setting.mid(7).toInt();
    // the empty planned date (30.12.1899) of the others never passes a bound
    if (setting == u"stajFrom") flt.stajFrom = QDate(2024, 3, 1);
    // With an upper bound the empty date matters most: 30.12.1899 is earlier than any limit, so
    // Алов, who has no actual date, would be listed if the query did not leave him out.
    if (setting == u"staj2To") flt.staj2To = QDate(2024, 12, 31);
    if (setting == u"wide") flt.from = kDay.addDays(-10);
    QCOMPARE(f.names(flt), expected);
}

// The three candidates are chosen so that most sorts give an order of their own. Unset internship
// dates come first, because the stored empty date is the earliest.
void TestCandidates::sortOrders_data()
{
    QTest::addColumn<int>("sort");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("interview date") << 0 << QStringList{"Бобров", "Аксёнов", "Воронин"};
    QTest::newRow("vacancy") << 1 << QStringList{"Бобров", "Воронин", "Аксёнов"};
    // Газета precedes Сайт, so Воронин leads. The other two share a source and are ordered by
    // interview date, not by surname: Бобров on the 10th, Аксёнов on the 11th.
    QTest::newRow("source") << 2 << QStringList{"Воронин", "Бобров", "Аксёнов"};
    QTest::newRow("result") << 3 << QStringList{"Бобров", "Воронин", "Аксёнов"};
    QTest::newRow("planned internship") << 4 << QStringList{"Бобров", "Воронин", "Аксёнов"};
    QTest::newRow("actual internship") << 5 << QStringList{"Аксёнов", "Воронин", "Бобров"};
    // The order follows the stored code 0, 1, 2 and not the word shown for it.
    QTest::newRow("became an employee") << 6 << QStringList{"Аксёнов", "Бобров", "Воронин"};
}

void TestCandidates::sortOrders()
{
    QFETCH(int, sort);
    QFETCH(QStringList, expected);
    Fixture f;
    QVERIFY(f.ok);
    // The arguments after the source are the result, the status, the planned date and the actual
    // date; each candidate has a different value of the first two.
    f.candidate(QStringLiteral("Аксёнов"), kDay, f.cashier, f.site, 2, 0, QDate(2024, 5, 1), {});
    f.candidate(QStringLiteral("Бобров"), kDay.addDays(-1), f.loader, f.site, 0, 1, {}, QDate(2024, 6, 1));
    f.candidate(QStringLiteral("Воронин"), kDay.addDays(1), f.loader, f.paper, 1, 2, QDate(2024, 4, 1), QDate(2024, 4, 2));
    cand::Filter flt;
    // Wide enough to take in interviews a day either side of kDay, so the sort alone decides the
    // outcome.
    flt.from = kDay.addDays(-5);
    flt.to = kDay.addDays(5);
    flt.sort = sort;
    QCOMPARE(f.names(flt), expected);
}

void TestCandidates::recordAsWritten()
{
    Fixture f;
    QVERIFY(f.ok);
    // gen_id with a step of 0 reads the generator without moving it, so the check below holds only
    // while nothing else draws an id in between.
    const double id = cand::AddCandidate(f.s);
    // the id comes from the employees' generator
    QCOMPARE(f.num(QStringLiteral("select gen_id(kart, 0) from rdb$database")), id);
    cand::Candidate c;
    // Spaces are put before and after the names and the note to show that each is trimmed, and
    // that fio2 is built from the trimmed parts.
    c.fam = QStringLiteral("  Иванов ");
    c.im = QStringLiteral("Ёжик ");
    c.ot = QStringLiteral(" Сергеевич");
    c.birthday = QDate(1985, 1, 2);
    c.dat = kDay;
    c.resume1 = QStringLiteral(" опыт ");
    // Rounded to two decimals on writing: 1234.565 is stored as 1234.57.
    c.stavka0 = 1234.565;
    c.iddoljn = f.cashier;
    c.idistok = f.site;
    cand::WriteCandidate(f.s, id, c);
    f.s.PCommit();
    db::Query q = f.s.exec(QStringLiteral("select fam, fio2, datstaj, datstaj2, stavka0, resume1 from kandidat where id = ?"), {id});
    QVERIFY(q.next());
    QCOMPARE(db::Text(q.value(0)), QStringLiteral("Иванов"));
    QCOMPARE(db::Text(q.value(1)), QStringLiteral("ИВАНОВ ЁЖИК СЕРГЕЕВИЧ"));
    // Dates left unset are stored as 30.12.1899 and not as null. IsSet treats that value as no
    // date, and ShownDate gives an empty text for it.
    QCOMPARE(q.value(2).toDate(), QDate(1899, 12, 30));
    QCOMPARE(q.value(3).toDate(), QDate(1899, 12, 30));
    QCOMPARE(q.value(4).toDouble(), 1234.57);
    QCOMPARE(db::Text(q.value(5)), QStringLiteral("опыт"));
    const cand::Candidate back = cand::ReadCandidate(f.s, id);
    // Only the ids were written; the names come from the directory when the record is read back.
    QCOMPARE(back.doljnName, QStringLiteral("Кассир"));
    QCOMPARE(back.istokName, QStringLiteral("Сайт"));
    QVERIFY(!cand::IsSet(back.datstaj));
    QCOMPARE(cand::ShownDate(back.datstaj), QString());
    // text the columns cannot hold is refused before anything is written
    c.fam = QString(51, QLatin1Char('a'));
    // Set in the handler for db::Error alone, so any other exception would end the test as a
    // failure instead of passing for a refusal.
    bool refused = false;
    try {
        cand::WriteCandidate(f.s, id, c);
    } catch (const db::Error&) {
        refused = true;
    }
    QVERIFY(refused);
    // The surname from the first write is still there, so the refused call left the record as it
    // was.
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select fam from kandidat where id = ?"), {id})), QStringLiteral("Иванов"));
}

void TestCandidates::nameCaseAndDescription()
{
    // Trims the text, makes the first letter a capital and the rest small, whatever the case
    // typed.
    QCOMPARE(cand::NameCase(QStringLiteral("  иВАНОВ ")), QStringLiteral("Иванов"));
    QCOMPARE(cand::NameCase(QString()), QString());
    // 51 characters go in and 41 come out, so the length is cut as well.
    QCOMPARE(cand::NameCase(QStringLiteral("я") + QString(50, QChar(u'Б'))).size(), 41);
    cand::Filter flt;
    QCOMPARE(cand::FilterDescription(flt), QString());
    flt.iddoljn = 5;
    flt.doljnName = QStringLiteral(" Кассир ");
    flt.result = 1;
    flt.stajTo = QDate(2024, 5, 31);
    // an unset bound adds nothing
    flt.stajFrom = QDate(1999, 1, 1);
    // The parts are joined by single spaces, with the vacancy name trimmed. Result 1 in the filter
    // stands for stored code 0, which reads "<..>". The lower bound of 01.01.1999 counts as unset
    // and is left out, while the upper one is printed.
    QCOMPARE(cand::FilterDescription(flt), QStringLiteral("Должность=Кассир Результат=<..> Стажировка ПЛАН<=31.05.2024"));
    // The id decides whether the vacancy is mentioned: with 0 it goes, although doljnName still
    // holds a name.
    flt.iddoljn = 0;
    flt.status = 2;
    QCOMPARE(cand::FilterDescription(flt), QStringLiteral("Результат=<..> Стал сотрудником=Да Стажировка ПЛАН<=31.05.2024"));
}

void TestCandidates::directoryDeleteGuard()
{
    Fixture f;
    QVERIFY(f.ok);
    // A source no candidate uses, to set against the one that is used.
    const double other = f.spr(2, QStringLiteral("Друзья"));
    f.candidate(QStringLiteral("Алов"), kDay, f.cashier, f.site);
    f.s.PCommit();
    // used as a vacancy, or (another value) as a source
    QVERIFY(cand::SprKandInUse(f.s, f.cashier));
    QVERIFY(cand::SprKandInUse(f.s, f.site));
    QVERIFY(!cand::SprKandInUse(f.s, f.loader));
    QVERIFY(!cand::SprKandInUse(f.s, other));

    spr_edit2 w(f.s);
    // Opens the directory on the vacancies with the used one as the current row, which the first
    // check of the script confirms.
    w.setInput(1, f.cashier);
    ModalScript script;
    script.then<spr_edit2>([&](spr_edit2* d) {
        QCOMPARE(d->currentId(), f.cashier);
        // No question is scripted for this click: a value in use is refused with a message before
        // any confirmation is asked.
        ModalScript::click(d, "delete");
        QCOMPARE(f.ui.texts(QStringLiteral("information")), QStringList{cand::InUseText()});
        // the unused one goes after the question
        ui::PositionOn(d->view(), d->model()->findRow(QStringLiteral("id"), f.loader));
        f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
        ModalScript::click(d, "delete");
        // The vacancies started as two and Кассир remains; the sources are of the other kind and
        // are not listed here.
        QCOMPARE(d->model()->rowCount(), 1);
        ModalScript::click(d, "cancel");
    });
    w.exec();
    QVERIFY(script.done());
    // Leaving by "cancel" chooses nothing, and the name then reads "<..>". It does not bring back
    // the deleted vacancy, as the last check shows.
    QVERIFY(!w.chosen());
    QCOMPARE(w.chosenName(), QStringLiteral("<..>"));
    QCOMPARE(f.num(QStringLiteral("select count(*) from sprkand where id = ?"), {f.cashier}), 1.0);
    QCOMPARE(f.num(QStringLiteral("select count(*) from sprkand where id = ?"), {f.loader}), 0.0);
}

void TestCandidates::linkedOnce()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.candidate(QStringLiteral("Алов"), kDay, f.cashier, f.site);
    const double b = f.candidate(QStringLiteral("Белов"), kDay, f.cashier, f.site);
    // Counted before the first link, so the check below does not depend on how many cards the
    // staff fixture has made.
    const double cards = f.num(QStringLiteral("select count(*) from kart"));
    // Creates a card from the candidate's data, ties the two together and sets the candidate's
    // status to 1.
    const cand::LinkResult first = cand::MakeEmployee(f.s, a);
    QVERIFY2(first.ok, qPrintable(first.message));
    QVERIFY(first.idkart > 0);
    // made again: the same card, no second one
    const cand::LinkResult again = cand::MakeEmployee(f.s, a);
    QVERIFY(again.ok);
    QCOMPARE(again.idkart, first.idkart);
    // One more card after two calls: the second call found the existing link and returned its
    // card.
    QCOMPARE(f.num(QStringLiteral("select count(*) from kart")), cards + 1);
    db::Query k = f.s.exec(QStringLiteral("select fam, im, fio2, birthday from kart where id = ?"), {first.idkart});
    QVERIFY(k.next());
    QCOMPARE(db::Text(k.value(0)), QStringLiteral("Алов"));
    QCOMPARE(db::Text(k.value(2)), QStringLiteral("АЛОВ ИВАН ПЕТРОВИЧ"));
    QCOMPARE(k.value(3).toDate(), QDate(1990, 5, 20));
    QCOMPARE(f.num(QStringLiteral("select status from kandidat where id = ?"), {a}), 1.0);
    // CandidateOf looks from the card to the candidate and EmployeeOf the other way round; both
    // give 0 when there is no link.
    QCOMPARE(cand::CandidateOf(f.s, first.idkart), a);
    // the card is taken: another candidate cannot be linked to it
    const cand::LinkResult taken = cand::LinkToEmployee(f.s, b, first.idkart);
    QVERIFY(!taken.ok);
    QCOMPARE(taken.message, QStringLiteral("Карточка сотрудника уже связана с другим кандидатом"));
    QCOMPARE(cand::EmployeeOf(f.s, b), 0.0);
    // nor the linked candidate to another card
    const double other = f.s.GenId(QStringLiteral("kart"));
    f.s.exec(QStringLiteral("insert into kart (id, fam) values (?, 'Другой')"), {other});
    // Refused even though this card is free, because the candidate already has one; his first link
    // must stay as it was.
    QVERIFY(!cand::LinkToEmployee(f.s, a, other).ok);
    QCOMPARE(cand::EmployeeOf(f.s, a), first.idkart);
    // An id with no card behind it is refused too.
    QVERIFY(!cand::LinkToEmployee(f.s, b, 999999).ok);
    // the database itself holds one candidate per card, whatever writes
    bool refused = false;
    // A plain update goes round the checks in LinkToEmployee, so what refuses it here is the
    // database.
    try {
        f.s.exec(QStringLiteral("update kandidat set idkart = ? where id = ?"), {first.idkart, b});
    } catch (const db::Error&) {
        refused = true;
    }
    QVERIFY(refused);
}

void TestCandidates::linkSurvivesDeletes()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.candidate(QStringLiteral("Алов"), kDay, f.cashier, f.site);
    const double b = f.candidate(QStringLiteral("Белов"), kDay, f.cashier, f.site);
    // Two linked pairs, one for each direction of deletion: the first loses its card, the second
    // its candidate.
    const double ka = cand::MakeEmployee(f.s, a).idkart;
    const double kb = cand::MakeEmployee(f.s, b).idkart;
    f.s.PCommit();
    // the card deleted: the candidate stays, unlinked, and may be linked anew
    f.s.exec(QStringLiteral("delete from kart where id = ?"), {ka});
    f.s.PCommit();
    QCOMPARE(f.num(QStringLiteral("select count(*) from kandidat where id = ?"), {a}), 1.0);
    QCOMPARE(cand::EmployeeOf(f.s, a), 0.0);
    // The card was deleted by plain SQL, so the database itself emptied the reference. It is null
    // and not 0, though EmployeeOf reports 0 for it.
    QVERIFY(f.s.scalar(QStringLiteral("select idkart from kandidat where id = ?"), {a}).isNull());
    // With the link gone a new card is made under a new id; the old one is not reused.
    const cand::LinkResult re = cand::MakeEmployee(f.s, a);
    QVERIFY(re.ok);
    QVERIFY(re.idkart != ka);
    // the candidate deleted: the card stays, and is free for another candidate
    cand::DeleteCandidate(f.s, b);
    f.s.PCommit();
    QCOMPARE(f.num(QStringLiteral("select count(*) from kart where id = ?"), {kb}), 1.0);
    QCOMPARE(cand::CandidateOf(f.s, kb), 0.0);
    // A third candidate takes over the card left by the second, which works only if deleting a
    // candidate frees his card.
    const double c = f.candidate(QStringLiteral("Волков"), kDay, f.cashier, f.site);
    QVERIFY(cand::LinkToEmployee(f.s, c, kb).ok);
    QCOMPARE(cand::EmployeeOf(f.s, c), kb);
}

// Four candidates make three groups of vacancy and result: Кассир with result 1 (Алов and Волков),
// Грузчик with 0 (Белов) and Кассир with 2 (Гусев). The workbook is checked cell by cell, then
// through LibreOffice, and a second export checks the line that describes the filter.
void TestCandidates::exportBothSheets()
{
    Fixture f;
    QVERIFY(f.ok);
    f.candidate(QStringLiteral("Алов"), kDay, f.cashier, f.paper, 1, 1, QDate(2024, 4, 1), QDate(2024, 4, 3));
    f.candidate(QStringLiteral("Белов"), kDay, f.loader, f.site, 0, 2);
    f.candidate(QStringLiteral("Волков"), kDay, f.cashier, f.site, 1, 0, {}, QDate(2024, 4, 5));
    f.candidate(QStringLiteral("Гусев"), kDay, f.cashier, f.site, 2);
    f.s.PCommit();
    cand::Filter flt;
    flt.from = flt.to = kDay;
    flt.result = 0;
    flt.idistok = 0;
    // The date is passed in so that the age does not change with the day the test is run. Born on
    // 20.05.1990, the candidates turn 34 on exactly this day, which also shows that the birthday
    // itself counts.
    const QDate today(2024, 5, 20);
    const cand::ExportResult r = cand::ExportCandidates(f.s, flt, today);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.rows, 4);
    QCOMPARE(r.groups, 3);
    QCOMPARE(f.ui.opened, QStringList{r.workFile});
    QVERIFY(QFileInfo(r.workFile).fileName().startsWith(u'J'));
    // The file is checked as a package before it is read back through the project's own workbook
    // class.
    QVERIFY2(CheckPackage(r.workFile).isEmpty(), qPrintable(CheckPackage(r.workFile).join('\n')));

    xlsx::Workbook wb;
    QVERIFY(wb.open(r.workFile));
    QCOMPARE(wb.sheetCount(), 2);
    xlsx::Sheet* s1 = wb.sheet(1);
    // The period is on row 2, the filter on row 3, the headings on row 4 and the candidates from
    // row 5. No filter is set, so row 3 is empty.
    QCOMPARE(s1->text(2, 1), QStringLiteral("за период 11.03.2024 - 11.03.2024"));
    QCOMPARE(s1->text(3, 1), QString());
    QCOMPARE(s1->text(4, 13), QStringLiteral("Причина ухода / не выхода"));
    QCOMPARE(s1->text(5, 1), QStringLiteral("Алов Иван Петрович"));
    QCOMPARE(s1->text(5, 2), QStringLiteral("34"));
    QCOMPARE(s1->date(5, 4), kDay);
    QCOMPARE(s1->text(5, 5), QStringLiteral("Кассир"));
    QCOMPARE(s1->text(5, 6), QStringLiteral("Газета"));
    QCOMPARE(s1->text(5, 7), QStringLiteral("Годен"));
    QCOMPARE(s1->date(5, 10), QDate(2024, 4, 1));
    QCOMPARE(s1->date(5, 11), QDate(2024, 4, 3));
    QCOMPARE(s1->text(5, 12), QStringLiteral("Да"));
    // The fixture's 30000.456 rounded to two decimals.
    QCOMPARE(s1->number(5, 14), 30000.46);
    // empty internship dates stay empty
    QCOMPARE(s1->text(6, 10), QString());
    QCOMPARE(s1->text(6, 11), QString());
    QCOMPARE(s1->text(6, 12), QStringLiteral("Нет"));
    // Four candidates from row 5 end on row 8. The borders checked next are those of column 16 in
    // that last row, so the frame reaches the end of the table.
    QCOMPARE(s1->lastRow(), 8);
    QCOMPARE(s1->format(8, 16).borders, xlsx::BorderLeft | xlsx::BorderTop | xlsx::BorderBottom | xlsx::BorderRight);
    // each (vacancy, result) once, by name; actual internships counted apart
    xlsx::Sheet* s2 = wb.sheet(2);
    QCOMPARE(s2->text(5, 1), QStringLiteral("Грузчик"));
    QCOMPARE(s2->text(5, 2), QStringLiteral("<..>"));
    // Белов is the one candidate in this group and has no actual internship date, hence 1 and 0.
    QCOMPARE(s2->number(5, 3), 1.0);
    QCOMPARE(s2->number(5, 4), 0.0);
    QCOMPARE(s2->text(6, 1), QStringLiteral("Кассир"));
    QCOMPARE(s2->text(6, 2), QStringLiteral("Годен"));
    // Алов and Волков are both counted here, and both have an actual date, so the two columns
    // agree. Волков has no planned date, which does not matter for this count.
    QCOMPARE(s2->number(6, 3), 2.0);
    QCOMPARE(s2->number(6, 4), 2.0);
    QCOMPARE(s2->text(7, 1), QStringLiteral("Кассир"));
    QCOMPARE(s2->text(7, 2), QStringLiteral("Не годен"));
    QCOMPARE(s2->number(7, 3), 1.0);
    QCOMPARE(s2->lastRow(), 7);

    // opened by LibreOffice as a user's spreadsheet program would
    QTemporaryDir tmp;
    QString error;
    bool missing = false;
    const auto csv = ConvertToCsv({r.workFile}, tmp.path(), &error, &missing);
    // QSKIP leaves the function, so the rest, including the export with a filter, runs only where
    // LibreOffice is installed.
    if (missing) QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The result is looked up by the file name without its extension, and cells are then addressed
    // as in a spreadsheet: D5 is row 5, column 4 of the first sheet.
    const auto rows = csv.value(QFileInfo(r.workFile).completeBaseName());
    QCOMPARE(CsvAt(rows, QStringLiteral("A2")), QStringLiteral("за период 11.03.2024 - 11.03.2024"));
    QCOMPARE(CsvAt(rows, QStringLiteral("A5")), QStringLiteral("Алов Иван Петрович"));
    // The text shows that the cell has a date format; without one the conversion would give a bare
    // serial number.
    QCOMPARE(CsvAt(rows, QStringLiteral("D5")), QStringLiteral("11.03.2024"));
    QCOMPARE(CsvAt(rows, QStringLiteral("J5")), QStringLiteral("01.04.2024"));
    QCOMPARE(CsvAt(rows, QStringLiteral("J6")), QString());
    QCOMPARE(CsvAt(rows, QStringLiteral("G7")), QStringLiteral("Годен"));
    QCOMPARE(CsvAt(rows, QStringLiteral("A8")), QStringLiteral("Гусев Иван Петрович"));

    // a filter in force is written under the period
    flt.idistok = f.site;
    flt.istokName = QStringLiteral("Сайт");
    const cand::ExportResult r2 = cand::ExportCandidates(f.s, flt, today);
    QVERIFY(r2.ok);
    QCOMPARE(r2.rows, 3);
    xlsx::Workbook wb2;
    QVERIFY(wb2.open(r2.workFile));
    QCOMPARE(wb2.sheet(1)->text(3, 1), QStringLiteral("Источник=Сайт"));
}

void TestCandidates::candidateWindowSavesAndCancels()
{
    Fixture f;
    QVERIFY(f.ok);
    // One window object serves both halves of the test; the second exec() reopens it on the same
    // candidate without another setId.
    kandidat w(f.s);
    // a new candidate: the vacancy chosen from a value added in the directory
    const double id = cand::AddCandidate(f.s);
    w.setId(id);
    // The three steps nest: the candidate's window opens the directory, which opens the window for
    // a new value. Each inner step has to finish before the click that opened it returns.
    ModalScript script;
    script.then<kandidat>([&](kandidat* k) {
        QCOMPARE(personnel::DateOf(k->dat()), QDate::currentDate());
        QCOMPARE(k->vacancy()->text(), QString());
        QCOMPARE(k->filesButton()->text(), QStringLiteral("Файлы: [0]"));
        // The spaces and the odd case are corrected on saving to Петров and Олег. The patronymic
        // stays empty, and fio2 has no trailing space for it.
        k->fam()->setText(QStringLiteral(" пЕТРОВ "));
        k->im()->setText(QStringLiteral("олег"));
        // A birth date is needed, because Ok does not save a candidate without one.
        personnel::SetDate(k->birthday(), QDate(1991, 2, 3));
        k->resultList()->setCurrentIndex(1);
        ModalScript::click(k, "chooseVacancy");
        QCOMPARE(k->vacancy()->text(), QStringLiteral("Продавец"));
        ModalScript::click(k, "ok");
    });
    script.then<spr_edit2>([&](spr_edit2* d) {
        QCOMPARE(d->model()->rowCount(), 2);
        ModalScript::click(d, "add");
        // "choose" is pressed without moving in the list, so the value just added must have become
        // the current row.
        ModalScript::click(d, "choose");
    });
    script.then<spr_edit>([&](spr_edit* e) {
        e->value()->setText(QStringLiteral(" Продавец "));
        ModalScript::click(e, "ok");
    });
    w.exec();
    QVERIFY(script.done());
    QVERIFY(w.saved());
    // Ok has ended the transaction, taking in the new candidate and the new directory value
    // together.
    QVERIFY(!f.s.inTransaction());
    db::Query q = f.s.browse(QStringLiteral("select k.fam, k.im, k.fio2, k.resultat, d.name from kandidat k "
                                            "join sprkand d on d.id = k.iddoljn where k.id = ?"),
                             {id});
    QVERIFY(q.next());
    QCOMPARE(db::Text(q.value(0)), QStringLiteral("Петров"));
    QCOMPARE(db::Text(q.value(1)), QStringLiteral("Олег"));
    QCOMPARE(db::Text(q.value(2)), QStringLiteral("ПЕТРОВ ОЛЕГ"));
    QCOMPARE(q.value(3).toInt(), 1);
    QCOMPARE(db::Text(q.value(4)), QStringLiteral("Продавец"));

    // "Отмена" after choosing a new value: the value and the candidate's change both go
    const double sprBefore = f.num(QStringLiteral("select count(*) from sprkand"));
    // A second script for the second run; the steps of the first one are used up.
    ModalScript again;
    again.then<kandidat>([&](kandidat* k) {
        k->fam()->setText(QStringLiteral("Сидоров"));
        ModalScript::click(k, "chooseSource");
        QCOMPARE(k->source()->text(), QStringLiteral("Радио"));
        f.ui.expectQuestion(QStringLiteral("Выйти без сохранения"), true);
        ModalScript::click(k, "cancel");
    });
    again.then<spr_edit2>([&](spr_edit2* d) {
        ModalScript::click(d, "add");
        ModalScript::click(d, "choose");
    });
    again.then<spr_edit>([&](spr_edit* e) {
        e->value()->setText(QStringLiteral("Радио"));
        ModalScript::click(e, "ok");
    });
    w.exec();
    QVERIFY(again.done());
    QVERIFY(!w.saved());
    QVERIFY(!f.s.inTransaction());
    // The directory did not commit the new value by itself. It belonged to the candidate window's
    // transaction, so leaving that window without saving removed it too.
    QCOMPARE(f.num(QStringLiteral("select count(*) from sprkand")), sprBefore);
    db::Query still = f.s.browse(QStringLiteral("select fam from kandidat where id = ?"), {id});
    QVERIFY(still.next());
    QCOMPARE(db::Text(still.value(0)), QStringLiteral("Петров"));
}

void TestCandidates::candidateWindowRefusesBadDates()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.candidate(QStringLiteral("Алов"), kDay, f.cashier, f.site);
    // The fixture gives every candidate a birth date, so it is emptied here with the value that
    // stands for no date.
    f.s.exec(QStringLiteral("update kandidat set birthday = ? where id = ?"), {QDate(1899, 12, 30), id});
    f.s.PCommit();
    kandidat w(f.s);
    w.setId(id);
    ModalScript script;
    // The window stays open through all the attempts: three clicks on Ok are refused, and the
    // fourth saves and closes it.
    script.then<kandidat>([&](kandidat* k) {
        k->fam()->setText(QStringLiteral("Новиков"));
        // no birth date: the focus goes there, nothing is written, no message
        ModalScript::click(k, "ok");
        QVERIFY(k->isVisible());
        // A date field passes the focus to the line edit inside it, so the focused widget may be
        // the field itself or a child of it.
        QVERIFY(k->birthday()->hasFocus() || QApplication::focusWidget() == k->birthday() ||
                k->birthday()->isAncestorOf(QApplication::focusWidget()));
        // A date that is set but far too early is refused like a missing one.
        personnel::SetDate(k->birthday(), QDate(1905, 1, 1));
        ModalScript::click(k, "ok");
        QVERIFY(k->isVisible());
        // The birth date is put right first, so that the interview date is the one reason left for
        // the next refusal.
        personnel::SetDate(k->birthday(), QDate(1988, 8, 8));
        personnel::SetDate(k->dat(), QDate(1909, 12, 31));
        ModalScript::click(k, "ok");
        QVERIFY(k->isVisible());
        personnel::SetDate(k->dat(), kDay);
        ModalScript::click(k, "ok");
    });
    w.exec();
    QVERIFY(script.done());
    // Each refusal showed itself by the window staying open; none raised a message.
    QVERIFY(f.ui.messages.isEmpty());
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select fam from kandidat where id = ?"), {id}, db::Tx::Read)),
             QStringLiteral("Новиков"));
}

void TestCandidates::pageAddEditDeleteAndExtraFilter()
{
    Fixture f;
    QVERIFY(f.ok);
    // One interview yesterday and one today, with different vacancies, so both the period and the
    // vacancy filter can tell them apart.
    const double old = f.candidate(QStringLiteral("Прошлый"), QDate::currentDate().addDays(-1), f.cashier, f.site);
    const double today = f.candidate(QStringLiteral("Сегодняшний"), QDate::currentDate(), f.loader, f.site);
    f.s.PCommit();
    personnel::KandidatTab page(f.s);
    page.show();
    // showing the page: today only
    QCOMPARE(page.model()->rowCount(), 1);
    QCOMPARE(page.currentId(), today);
    // The new start takes effect with "apply". The reload brings in the older candidate and keeps
    // the current row where it was.
    page.dateFrom()->setDate(QDate::currentDate().addDays(-7));
    ModalScript::click(&page, "apply");
    QCOMPARE(page.model()->rowCount(), 2);
    QCOMPARE(page.currentId(), today);

    // the extra filter on a vacancy
    ModalScript script;
    script.then<filter_kandid>([&](filter_kandid* w) {
        ModalScript::click(w, "chooseVacancy");
        QCOMPARE(w->vacancyId(), f.cashier);
        ModalScript::click(w, "ok");
    });
    script.then<spr_edit2>([&](spr_edit2* d) {
        ui::PositionOn(d->view(), d->model()->findRow(QStringLiteral("id"), f.cashier));
        ModalScript::click(d, "choose");
    });
    ModalScript::click(&page, "extraFilter");
    QVERIFY(script.done());
    QCOMPARE(page.filterLabel()->text(), QStringLiteral("Установлен фильтр"));
    QCOMPARE(page.description(), QStringLiteral("Должность=Кассир"));
    // The period set above stays in force together with the vacancy, so just the older candidate
    // is left, and he becomes the current row.
    QCOMPARE(page.model()->rowCount(), 1);
    QCOMPARE(page.currentId(), old);

    // add answered No: nothing; Yes and "Отмена": the new row goes with the rollback
    const double before = f.num(QStringLiteral("select count(*) from kandidat"));
    // After a "No" no window opens, so no window step is scripted for this click.
    f.ui.expectQuestion(QStringLiteral("Добавить нового Кандидата"), false);
    ModalScript::click(&page, "add");
    QCOMPARE(f.num(QStringLiteral("select count(*) from kandidat")), before);
    ModalScript add;
    // Two questions are answered in turn: the one about adding is used up before the window opens,
    // and the one about leaving is scripted from inside it.
    add.then<kandidat>([&](kandidat* k) {
        f.ui.expectQuestion(QStringLiteral("Выйти без сохранения"), true);
        ModalScript::click(k, "cancel");
    });
    f.ui.expectQuestion(QStringLiteral("Добавить нового Кандидата"), true);
    ModalScript::click(&page, "add");
    QVERIFY(add.done());
    QCOMPARE(f.num(QStringLiteral("select count(*) from kandidat")), before);

    // delete asks and commits
    f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
    ModalScript::click(&page, "delete");
    QVERIFY(!f.s.inTransaction());
    QCOMPARE(f.s.scalar(QStringLiteral("select count(*) from kandidat where id = ?"), {old}, db::Tx::Read).toInt(), 0);
    QCOMPARE(page.model()->rowCount(), 0);
    QVERIFY(f.ui.scriptDone());
    QVERIFY2(f.ui.texts(QStringLiteral("error")).isEmpty(), qPrintable(f.ui.texts().join('|')));
}

void TestCandidates::readOnlyLevelSavesNothing_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("level 4") << 4;
    QTest::newRow("level 5") << 5;
}

// Tries the ways to change data at a read-only level, including calls a user could not make, and
// compares the state of the database before and after.
void TestCandidates::readOnlyLevelSavesNothing()
{
    QFETCH(int, level);
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.candidate(QStringLiteral("Алов"), QDate::currentDate(), f.cashier, f.site);
    f.s.PCommit();
    // The level and the read-only mode are set after the candidate is committed, since the session
    // would refuse to write him later.
    login::state().level = level;
    db::SetReadOnly(f.s, true);
    // Taken once the setup is complete, so any difference found at the end comes from the windows
    // and calls below.
    const auto before = DatabaseState(f.s);
    personnel::KandidatTab page(f.s);
    // The page stands alone here, with no main window to pass the level on, so it is told
    // directly.
    page.setReadOnly(true);
    page.show();
    QCOMPARE(page.model()->rowCount(), 1);
    for (const char* b : {"add", "delete"}) QVERIFY(ModalScript::button(&page, b)->isHidden());
    // every way through the window: typed fields, the directory's buttons, "Ok !"
    ModalScript script;
    script.then<kandidat>([&](kandidat* k) {
        // Disabled fields stop the user but not the code, so the test still sets the text and
        // calls chooseVacancy itself. No step is scripted for the directory, as it is not expected
        // to open, and Ok must close the window without writing.
        QVERIFY(!k->fam()->isEnabled());
        QVERIFY(!ModalScript::button(k, "chooseVacancy")->isEnabled());
        QVERIFY(ModalScript::button(k, "cancel")->isHidden());
        k->fam()->setText(QStringLiteral("Изменён"));
        k->chooseVacancy();
        ModalScript::click(k, "ok");
    });
    ModalScript::click(&page, "edit");
    QVERIFY(script.done());
    // the hidden buttons pressed all the same, the directory reached directly
    ModalScript::button(&page, "add")->click();
    // click() works on a hidden button as long as it is enabled, so hiding alone is not what
    // protects the data.
    ModalScript::button(&page, "delete")->click();
    ModalScript dir;
    dir.then<spr_edit2>([&](spr_edit2* d) {
        for (const char* b : {"add", "edit", "delete"}) QVERIFY(ModalScript::button(d, b)->isHidden());
        // Called past the hidden buttons; no window for a new value and no question is scripted,
        // because neither call should get that far.
        d->add();
        d->remove();
        ModalScript::click(d, "cancel");
    });
    page.extra()->directory()->setInput(1, 0);
    page.extra()->directory()->exec();
    QVERIFY(dir.done());
    // the logic refused by the session itself
    QVERIFY(!db::RunAction([&] { cand::DeleteCandidate(f.s, id); }).isEmpty());
    // The refused action must not leave a transaction open behind it.
    QVERIFY(!f.s.inTransaction());
    // Lists the differences between the two states, so a failure names what was changed.
    const QStringList changed = Changed(before, DatabaseState(f.s));
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(", ")));
    // Writing is allowed again before the fixture is taken down.
    db::SetReadOnly(f.s, false);
}

QTEST_MAIN(TestCandidates)
#include "test_candidates.moc"
