// The login window driven as a user would: by its controls, with the desktop scripted.

#include "core/db/session.h"
#include "core/login/login.h"
#include "core/schema/upgrade.h"
#include "core/ui/passw.h"
#include "core/ui/tskfb.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QCoreApplication>
#include <QTest>

#include <tuple>

using namespace testing;

namespace {
// Drives the login window through its fields and buttons and checks what it shows, writes to files
// and stores in the database. Each test has a WorkDir, a session handed to the window, and a
// ScriptedPlatform that records messages and started programs and answers questions. Answers are
// queued before the press that needs them, and ui.clear() drops earlier messages so that only
// those of the next step are counted. The outcome is read from result(), attempts() and
// login::state(), which is shared by the whole process and therefore reset by init.
const QString kFirstRun =
    QStringLiteral("После установки программы\rИмя пользователя = user1\rПароль не установлен\rЗапуск базы кнопка СТАРТ");
const QString kWrong = QStringLiteral("Неверный пользователь/пароль");

// Finds the button by object name, not by caption. QVERIFY2 returns from this helper only: the
// test is marked as failed, but its caller goes on to the next line.
void press(QWidget& w, const char* name)
{
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    // click() on a disabled button does nothing, so without this check the test would fail later
    // with a less telling message.
    QVERIFY2(b->isEnabled(), name);
    b->click();
}

// Clears first, because the keys would otherwise be added to the text already there. keyClicks
// turns each character into Latin-1, so Cyrillic would be lost here; typeText in
// tests/common/typing.h is the way for that.
void type(QLineEdit* e, const QString& text)
{
    e->clear();
    QTest::keyClicks(e, text);
}

// The login window on a session of its own with the scripted desktop, shown,
// with a database typed in.
struct Login {
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    // Members are built in the order they are declared and destroyed in reverse, so s exists
    // before w receives it and outlives it. Keep w last.
    passw w{s};
    explicit Login(const QString& dbFile)
    {
        // prepare fills the fields, so the database has to be typed after it. It can also show the
        // first-run message, which is why tests that compare all messages call ui.clear()
        // afterwards.
        w.prepare();
        w.show();
        type(w.databaseEdit(), dbFile);
    }
    // Returns references, so the names a test binds with auto [ui, s, w] are the members
    // themselves. The Login object has to stay alive as long as they are used.
    std::tuple<ScriptedPlatform&, db::Session&, passw&> parts() { return {ui, s, w}; }
};

// Counts the obuser rows through a session of its own, so it sees only what was committed. Returns
// -1 when the database cannot be opened, which keeps a failed connection apart from an empty
// table.
int obuserRows(const QString& dbFile)
{
    db::Session s(QStringLiteral("check"));
    db::ConnectParams p;
    p.database = dbFile;
    p.password = serverPassword();
    p.server = serverRunning() ? QStringLiteral("127.0.0.1") : QString();
    if (!s.open(p).ok) return -1;
    return s.scalar(QStringLiteral("select count(*) from obuser")).toInt();
}
} // namespace

class TestPassw : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function. Without the reset, a level left by an earlier
    // successful login would break the tests that expect -1.
    void init() { login::state() = login::LoginState(); }
    void fieldsCarryTheirCaptions();
    void firstRunMessageOnThreeStarts();
    void missingDatabaseFileOffersTheDefault();
    void dbMarkerConnectsAndStaysInTheFile();
    void fourWrongPasswordsEndTheProgram();
    void earlyFailuresDoNotCount();
    void versionQuestionNoLeavesDatabaseAlone();
    void versionQuestionYesUpgrades();
    void developerLoginOnEmptyUsers();
    void loginIsCheckedBeforeTheUpgrade();
    void newerDatabaseIsLeftAlone();
    void secondStartConnectsAfresh();
    void hostileTextInEveryField();
    void chooseDatabaseFile();
    void cancelAndCloseEndTheProgram();
    void mainWindowRecordsTheEndOfTheLogin();
};

void TestPassw::fieldsCarryTheirCaptions()
{
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    passw w(s);
    // screen readers and test robots find the fields by their captions
    for (const QString caption : {"Login", "Пароль", "Сервер адрес", "База данных"}) {
        bool found = false;
        for (QLineEdit* e : w.findChildren<QLineEdit*>())
            found = found || e->accessibleName() == caption;
        QVERIFY2(found, qPrintable(caption));
        bool labelled = false;
        for (QLabel* l : w.findChildren<QLabel*>())
            labelled = labelled || (l->text() == caption && qobject_cast<QLineEdit*>(l->buddy()));
        QVERIFY2(labelled, qPrintable(caption));
    }
    // Here the same button must carry the caption both as its text and as its accessible name.
    for (const QString caption : {"СТАРТ", "Отмена", "Firebird", "Инструкция", "Архив", "Восстановить", "Обновление"}) {
        bool found = false;
        for (QPushButton* b : w.findChildren<QPushButton*>())
            found = found || (b->text() == caption && b->accessibleName() == caption);
        QVERIFY2(found, qPrintable(caption));
    }
    QCOMPARE(w.passwordEdit()->echoMode(), QLineEdit::Password);
    // prepare is not called in this test, so these values come from the constructor.
    QCOMPARE(w.loginEdit()->text(), QStringLiteral("user1"));
    QCOMPARE(w.serverEdit()->text(), QStringLiteral("127.0.0.1"));
    QVERIFY(w.findChild<QPushButton*>(QStringLiteral("firebird"))->toolTip().contains(QStringLiteral("Firebird")));
}

void TestPassw::firstRunMessageOnThreeStarts()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    passw w(s);
    QString mainCaption;
    w.setMainCaption = [&](const QString& c) { mainCaption = c; };
    // Each prepare on the same window counts as one start. The message appears on starts 1 to 3
    // and is gone on the fourth.
    for (int start = 1; start <= 4; ++start) {
        ui.clear();
        w.prepare();
        QCOMPARE(ui.texts(), start <= 3 ? QStringList{kFirstRun} : QStringList{});
    }
    QCOMPARE(mainCaption, QStringLiteral("ORVEK Склад [версия 23.02 от 05.08.2023]"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Вход в систему ORVEK Склад [версия 23.02 от 05.08.2023]"));
}

void TestPassw::missingDatabaseFileOffersTheDefault()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    passw w(s);
    w.prepare();
    w.show();
    const QString missing = wd.file(QStringLiteral("nowhere/none.fdb"));
    type(w.databaseEdit(), missing);

    ui.clear();
    // The question is recognised by a part of its text, and false answers No. The press then
    // leaves two messages, the warning about the missing file and this question.
    ui.expectQuestion(QStringLiteral("Использовать его для подключения ?"), false);
    press(w, "start");
    QCOMPARE(ui.messages.size(), 2);
    QCOMPARE(ui.messages[0].kind, QStringLiteral("warning"));
    QCOMPARE(ui.messages[0].text,
             QStringLiteral("Указан адрес сервера 127.0.0.1\rФайл с базой данных не обнаружен\r") + missing);
    QCOMPARE(ui.messages[1].text, QStringLiteral("Обнаружен файл с базой данных\r") + wd.dbFile()
                                      + QStringLiteral("\rИспользовать его для подключения ?"));
    QCOMPARE(w.databaseEdit()->text(), missing);
    QVERIFY(!s.isOpen());
    QVERIFY(!QFile::exists(wd.file(QStringLiteral("ipserver.txt")))); // stopped before anything was written

    ui.clear();
    // Yes only puts the offered path into the field. The session stays closed and no attempt is
    // counted, so the user has to press the button once more to connect.
    ui.expectQuestion(QStringLiteral("Использовать его для подключения ?"), true);
    press(w, "start");
    QCOMPARE(w.databaseEdit()->text(), wd.dbFile());
    QVERIFY(!s.isOpen());
    QCOMPARE(w.attempts(), 0);

    // the offered file logs the first user in
    ui.clear();
    // user1 has no password in this database and the password field was left empty, so this press
    // logs in.
    press(w, "start");
    QVERIFY(ui.texts(QStringLiteral("error")).isEmpty());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(login::state().level, 1);
}

void TestPassw::dbMarkerConnectsAndStaysInTheFile()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    passw w(s);
    QString status;
    w.setStatus = [&](const QString& t) { status = t; };
    w.prepare();
    w.show();
    // Three characters are typed: a backslash and DB.
    type(w.databaseEdit(), QStringLiteral("\\DB"));
    press(w, "start");
    QVERIFY2(ui.texts(QStringLiteral("error")).isEmpty(), qPrintable(ui.texts().join('|')));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(s.isOpen());
    // The field now shows the expanded path, while ipserver.txt keeps the marker. The file has to
    // be read to see the difference, since the field alone would not tell.
    QCOMPARE(w.databaseEdit()->text(), wd.dbFile());
    QFile f(wd.file(QStringLiteral("ipserver.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("127.0.0.1\r\n\\DB\r\n"));
    QCOMPARE(status, QStringLiteral("Уровень доступа=Администратор, Администратор  "));
    QCOMPARE(w.addressDatabaseName(), QStringLiteral("127.0.0.1:kladrp"));

    // the login is recorded: one obuser row of user1 with its start time
    const login::LoginState& st = login::state();
    QVERIFY(st.loginId >= 1);
    QCOMPARE(st.userId, 1.0);
    QCOMPARE(st.loginName, QStringLiteral("user1"));
    // There is no where clause on purpose of the check: the second next() must fail, which proves
    // that one login made exactly one row.
    db::Query q = s.exec(QStringLiteral("select id, iduser, timestart, timeend from obuser"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), st.loginId);
    QCOMPARE(q.value(1).toDouble(), 1.0);
    QVERIFY(q.value(2).toDateTime().isValid());
    QVERIFY(q.value(3).isNull());
    QVERIFY(!q.next());

    // a later start reads the file and finds "\DB" again
    passw again(s);
    again.prepare();
    QCOMPARE(again.databaseEdit()->text(), QStringLiteral("\\DB"));
}

void TestPassw::fourWrongPasswordsEndTheProgram()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    Login login(wd.dbFile());
    auto [ui, s, w] = login.parts();
    // Typed once for all four presses, so the window must keep it. If it emptied the field after a
    // refusal, the next press would log user1 in, who has no password.
    type(w.passwordEdit(), QStringLiteral("wrong"));
    for (int i = 1; i <= 3; ++i) {
        ui.clear();
        press(w, "start");
        QCOMPARE(ui.texts(QStringLiteral("error")), QStringList{kWrong});
        QVERIFY(w.isVisible());
        QCOMPARE(w.attempts(), i);
        QCOMPARE(login::state().level, -1);
    }
    // the fourth by keyboard: Enter in the password field is "СТАРТ"
    w.passwordEdit()->setFocus();
    QTest::keyClick(w.passwordEdit(), Qt::Key_Return);
    // Refusals 1 to 3 leave the window open; the fourth closes it with Rejected.
    QVERIFY(!w.isVisible());
    QCOMPARE(w.attempts(), 4);
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(login::state().level, -1);
    // The window's session is closed so that obuserRows opens the database by itself.
    s.close();
    QCOMPARE(obuserRows(wd.dbFile()), 0);
}

void TestPassw::earlyFailuresDoNotCount()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    passw w(s);
    w.prepare();
    w.show();
    // S1: no database file, the default declined, five times
    type(w.databaseEdit(), wd.file(QStringLiteral("missing.fdb")));
    // Each press asks the question again, so each turn queues its own answer.
    for (int i = 0; i < 5; ++i) {
        ui.expectQuestion(QStringLiteral("Использовать его"), false);
        press(w, "start");
    }
    QCOMPARE(w.attempts(), 0);
    // S6: a file that is not a database is no matter for the server control program
    QFile junk(wd.file(QStringLiteral("junk.fdb")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // The file exists, so the check for a missing file passes and the failure comes only from the
    // attempt to connect.
    junk.write(QByteArray(8192, '\0'));
    junk.close();
    type(w.databaseEdit(), junk.fileName());
    for (int i = 0; i < 5; ++i) {
        ui.clear();
        press(w, "start");
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY(ui.messages[0].text.startsWith(QStringLiteral("Ошибка подключения к базе данных\rПроверьте установлен "
                                                              "ли сервер Firebird\rВерсия сервера должна быть не ниже 2.5")));
        QCOMPARE(ui.started.size(), 0);
    }
    // a server that does not answer is: the program beside this one, which asks for rights itself
    type(w.serverEdit(), QStringLiteral("127.0.0.1/3"));
    type(w.databaseEdit(), QStringLiteral("nosuchalias"));
    ui.clear();
    press(w, "start");
    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.started.size(), 1);
    // The program is looked up beside the running executable, here the test itself, and not
    // through the search path.
    QCOMPARE(ui.started[0].program, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dbwarden")));
    QVERIFY(!ui.started[0].options.asAdmin);
    // Not waiting means that the press returns at once and the window stays usable while the other
    // program runs.
    QVERIFY(!ui.started[0].options.wait);
    type(w.serverEdit(), QStringLiteral("127.0.0.1"));
    // Eleven failed starts so far, 5 without a file, 5 with the junk file and 1 without a server,
    // and none has used up a try.
    QCOMPARE(w.attempts(), 0);
    QVERIFY(w.isVisible());
    // still four tries left once connected
    type(w.databaseEdit(), wd.dbFile());
    type(w.passwordEdit(), QStringLiteral("bad"));
    // Three wrong passwords leave one try. The fourth press has the right, empty password and must
    // be accepted, which would fail if any earlier failure had counted.
    for (int i = 0; i < 3; ++i) press(w, "start");
    QVERIFY(w.isVisible());
    type(w.passwordEdit(), QString());
    ui.clear();
    press(w, "start");
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

void TestPassw::versionQuestionNoLeavesDatabaseAlone()
{
    // This database carries the marker 22.11, while the program is 23.02; the difference is what
    // raises the question.
    WorkDir wd(previousDatabase());
    QVERIFY(wd.ok());
    Login login(wd.dbFile());
    auto [ui, s, w] = login.parts();
    ui.clear();
    ui.expectQuestion(QStringLiteral("Провести Контроль версий ?"), false);
    press(w, "start");
    // texts() without a kind returns all messages, so this also proves that nothing else was
    // shown.
    QCOMPARE(ui.texts(), QStringList{QStringLiteral(
                             "Версия программы 23.02\rне совпадает с версией базы данных 22.11\rПровести Контроль "
                             "версий ?\rВсе пользователи должны закрыть программу перед Контролем версий")});
    QVERIFY(w.isVisible());
    QCOMPARE(w.attempts(), 0);
    QCOMPARE(login::state().level, -1);
    // The session is still open after No, so the test can look through it: the marker is the old
    // one and the column that the upgrade adds to oper is absent.
    QCOMPARE(schema::VersionMarker(s), QStringLiteral("22.11"));
    QVERIFY(!schema::FFindPole(s, QStringLiteral("oper"), QStringLiteral("idsklad")));
    s.Rollback();
}

void TestPassw::loginIsCheckedBeforeTheUpgrade()
{
    WorkDir wd(previousDatabase());
    QVERIFY(wd.ok());
    Login login(wd.dbFile());
    auto [ui, s, w] = login.parts();
    type(w.passwordEdit(), QStringLiteral("wrong"));
    ui.clear();
    press(w, "start");
    // no question, no upgrade for somebody the database does not know
    QCOMPARE(ui.texts(), QStringList{QStringLiteral("Неверный пользователь/пароль")});
    // A refused password counts as a try on an old database too, unlike a No to the version
    // question.
    QCOMPARE(w.attempts(), 1);
    QCOMPARE(schema::VersionMarker(s), QStringLiteral("22.11"));
    QVERIFY(!schema::FFindPole(s, QStringLiteral("oper"), QStringLiteral("idsklad")));
}

void TestPassw::newerDatabaseIsLeftAlone()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    {
        db::Session prep(QStringLiteral("prep"));
        QVERIFY(openTarget(prep, wd.dbFile(), QStringLiteral("embedded")).ok);
        // The version marker is kept in config2.fontname: VersionMarker below reads back the value
        // set here.
        prep.exec(QStringLiteral("update config2 set fontname = '23.10'"));
        // Committed, because the login window reads the marker through another session.
        prep.PCommit();
        // an older program never writes its marker over a newer one
        QVERIFY_THROWS_EXCEPTION(db::Error, schema::SetVersionMarker(prep, QStringLiteral("23.02")));
        QCOMPARE(schema::VersionMarker(prep), QStringLiteral("23.10"));
    }
    Login login(wd.dbFile());
    auto [ui, s, w] = login.parts();
    ui.clear();
    press(w, "start");
    // A newer database gives only this message. No question is scripted, as the user is not
    // offered a version check here.
    QCOMPARE(ui.texts(), QStringList{schema::DatabaseNewerText(QStringLiteral("23.10"), QStringLiteral("23.02"))});
    QVERIFY(w.isVisible());
    QCOMPARE(login::state().level, -1);
    QCOMPARE(schema::VersionMarker(s), QStringLiteral("23.10"));
    // The user name and password were right, yet no login is recorded when the version stops the
    // start.
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from obuser")).toInt(), 0);
}

// After a refused login on one database, "СТАРТ" on another connects to that one.
void TestPassw::secondStartConnectsAfresh()
{
    WorkDir a;
    QVERIFY(a.ok());
    WorkDir b;
    QVERIFY(b.ok());
    {
        db::Session prep(QStringLiteral("prep"));
        QVERIFY(openTarget(prep, b.dbFile(), QStringLiteral("embedded")).ok);
        // Renames the users of b only, so this login exists in b and is unknown in a.
        prep.exec(QStringLiteral("update userp set login = 'onlyinb'"));
        prep.PCommit();
    }
    Login login(a.dbFile());
    auto [ui, s, w] = login.parts();
    type(w.loginEdit(), QStringLiteral("onlyinb"));
    press(w, "start");
    QCOMPARE(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Неверный пользователь/пароль")});
    type(w.databaseEdit(), b.dbFile());
    // If the session were still connected to a, the login would be refused a second time.
    press(w, "start");
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // The row is looked up through the window's session, which shows that the login was recorded
    // in the database now connected.
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from obuser where id = ?"), {login::state().loginId}).toInt(), 1);
    s.close();
    db::Session check(QStringLiteral("check"));
    QVERIFY(openTarget(check, a.dbFile(), QStringLiteral("embedded")).ok);
    QCOMPARE(check.scalar(QStringLiteral("select count(*) from obuser")).toInt(), 0);
}

void TestPassw::versionQuestionYesUpgrades()
{
    WorkDir wd(previousDatabase());
    QVERIFY(wd.ok());
    Login login(wd.dbFile());
    auto [ui, s, w] = login.parts();
    ui.clear();
    ui.expectQuestion(QStringLiteral("Провести Контроль версий ?"), true);
    press(w, "start");
    // Collects the kinds in the order shown, so one comparison checks both the number and the
    // order of the messages.
    const QStringList kinds = [&] {
        QStringList k;
        for (const Message& m : ui.messages) k << m.kind;
        return k;
    }();
    // The extra parentheses are needed: the commas inside the braces would otherwise split the
    // list into several macro arguments.
    QCOMPARE(kinds, (QStringList{"question", "information", "information", "information"}));
    QVERIFY(ui.messages[1].text.startsWith(QStringLiteral("Добавлены новое поле OPER.IDSKLAD")));
    QVERIFY(ui.messages[2].text.startsWith(QStringLiteral("Добавлены новое поле CONFIG2.OPLATA")));
    QCOMPARE(ui.messages[3].text, QStringLiteral("Контроль версий выполнен"));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // One press does it all: after the Yes the upgrade runs, the marker is raised and the login
    // goes through.
    QCOMPARE(schema::VersionMarker(s), QStringLiteral("23.02"));
    s.close();

    // the next start is not asked again
    login::state() = login::LoginState();
    passw next(s);
    next.prepare();
    next.show();
    type(next.databaseEdit(), wd.dbFile());
    ui.clear();
    press(next, "start");
    QCOMPARE(ui.texts(), QStringList{});
    QCOMPARE(next.result(), int(QDialog::Accepted));
}

void TestPassw::developerLoginOnEmptyUsers()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    {
        db::Session prep(QStringLiteral("prep"));
        QVERIFY(openTarget(prep, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok);
        // With no user left, an ordinary login cannot succeed, so a later success can only come
        // from the developer login.
        prep.exec(QStringLiteral("delete from userp"));
        prep.PCommit();
    }
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    passw w(s);
    QString status;
    w.setStatus = [&](const QString& t) { status = t; };
    // -2 is neither a level nor the -1 of nobody logged in, so it staying unchanged proves that
    // applyLevel was not called.
    int applied = -2;
    w.applyLevel = [&](int level) { applied = level; };
    w.prepare();
    w.show();
    type(w.databaseEdit(), wd.dbFile());
    // an installation without a developer login has none: F5 fills nothing, the old pair is refused
    const QString typed = w.loginEdit()->text();
    w.loginEdit()->setFocus();
    QTest::keyClick(w.loginEdit(), Qt::Key_F5);
    QCOMPARE(w.loginEdit()->text(), typed);
    QVERIFY(w.passwordEdit()->text().isEmpty());
    type(w.loginEdit(), QStringLiteral("adminorvek"));
    type(w.passwordEdit(), QStringLiteral("kqd3814"));
    press(w, "start");
    QCOMPARE(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Неверный пользователь/пароль")});
    ui.clear();
    {
        // QSettings writes its changes at the latest when it is destroyed, so the block makes sure
        // that the file is complete before the next key press. prepare is not called again: the
        // window has to read the new settings by itself.
        QSettings ini(wd.file(QStringLiteral("tsk_fb.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("developer/login"), QStringLiteral("razrab"));
        ini.setValue(QStringLiteral("developer/password"), QStringLiteral("p@ss"));
    }
    // Both fields are emptied so that what stands in them afterwards must have come from F5.
    type(w.loginEdit(), QString());
    type(w.passwordEdit(), QString());
    w.loginEdit()->setFocus();
    QTest::keyClick(w.loginEdit(), Qt::Key_F5);
    QCOMPARE(w.loginEdit()->text(), QStringLiteral("razrab"));
    QVERIFY(!w.passwordEdit()->text().isEmpty());
    press(w, "start");
    QVERIFY2(ui.texts(QStringLiteral("error")).isEmpty(), qPrintable(ui.texts().join('|')));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // The developer has level 0 and user id 0, as no userp row stands behind this login.
    QCOMPARE(login::state().level, 0);
    QCOMPARE(login::state().userId, 0.0);
    QVERIFY(login::state().developer);
    QCOMPARE(applied, -2); // no level restrictions for the developer
    QVERIFY(status.startsWith(QStringLiteral("База: ") + wd.dbFile()));
    // every developer login has its own obuser row
    QVERIFY(login::state().loginId >= 1);
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from obuser where id = ? and iduser = 0"), {login::state().loginId})
                 .toInt(),
             1);
}

void TestPassw::hostileTextInEveryField()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    Login login(wd.dbFile());
    auto [ui, s, w] = login.parts();
    // Quotes, a statement separator and a union: each must arrive at the user check as plain text
    // and match nobody. Three entries are three refusals; a fourth would reach the limit that
    // closes the window.
    const QStringList hostile = {QStringLiteral("user1' or '1'='1"), QStringLiteral("user1\"; drop table userp; --"),
                                 QStringLiteral("' union select 1,2,3,4,5,6 from rdb$database --")};
    for (const QString& t : hostile) {
        type(w.loginEdit(), t);
        type(w.passwordEdit(), t);
        ui.clear();
        press(w, "start");
        QCOMPARE(ui.texts(QStringLiteral("error")), QStringList{kWrong});
    }
    // The users table is still there with its single row, so none of the texts ran as SQL.
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from userp")).toInt(), 1);
    s.close();
    // a server address full of quotes is refused by the connection, nothing else happens
    passw other(s);
    other.prepare();
    other.show();
    type(other.serverEdit(), QStringLiteral("no'server\"; rm -rf /"));
    type(other.databaseEdit(), QStringLiteral("alias'; --"));
    ui.clear();
    press(other, "start");
    QCOMPARE(ui.texts(QStringLiteral("error")).size(), 1);
    QVERIFY(!s.isOpen());
    QCOMPARE(other.attempts(), 0);
}

void TestPassw::chooseDatabaseFile()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    passw w(s);
    w.prepare();
    w.show();
    // With another machine as the server, the button shows a message instead of a file dialog, so
    // no dialog answer is queued for this press.
    type(w.serverEdit(), QStringLiteral("shop-server"));
    ui.clear();
    press(w, "chooseDatabase");
    QCOMPARE(ui.messages.size(), 1);
    QVERIFY(ui.messages[0].text.startsWith(QStringLiteral("Адрес сервера shop-server\rУказание пути к файлу")));

    type(w.serverEdit(), QStringLiteral("127.0.0.1"));
    type(w.databaseEdit(), QStringLiteral("old"));
    const QString chosen = wd.file(QStringLiteral("other.fdb"));
    ui.clear();
    ui.answerFileDialog(chosen);
    // No leaves the field at "old". The expected text includes the chosen path, so the question
    // must name the file.
    ui.expectQuestion(QStringLiteral("Выбрать файл базы даных\r") + chosen, false);
    press(w, "chooseDatabase");
    QCOMPARE(w.databaseEdit()->text(), QStringLiteral("old"));
    ui.answerFileDialog(chosen);
    ui.expectQuestion(QStringLiteral("Выбрать файл базы даных"), true);
    press(w, "chooseDatabase");
    QCOMPARE(w.databaseEdit()->text(), chosen);
    // An empty answer stands for a cancelled dialog. No question is queued, and the field keeps
    // the earlier choice.
    ui.answerFileDialog(QString()); // cancelled
    press(w, "chooseDatabase");
    QCOMPARE(w.databaseEdit()->text(), chosen);
    // Choosing a file must not move the current folder of the program away from the working
    // folder.
    QCOMPARE(QDir::currentPath(), wd.path());
    // True only when every queued answer was used, so a question or dialog that did not come up
    // would be noticed here.
    QVERIFY(ui.scriptDone());
}

void TestPassw::cancelAndCloseEndTheProgram()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    passw w(s);
    w.prepare();
    w.show();
    press(w, "cancel");
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(login::state().level, -1);
    // The same window is prepared and shown again for each way out: the button, Escape and closing
    // the window. All of them must leave the level at -1.
    w.prepare();
    w.show();
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(login::state().level, -1);
    w.prepare();
    w.show();
    w.close();
    QVERIFY(!w.isVisible());
    QCOMPARE(login::state().level, -1);
}

void TestPassw::mainWindowRecordsTheEndOfTheLogin()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    // The old file has to exist before tskfb is built, since its constructor empties the folder.
    QDir(wd.path()).mkpath(QStringLiteral("TMP_XLS"));
    QFile stale(wd.file(QStringLiteral("TMP_XLS/stale.xlsx")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    tskfb main(s);
    QVERIFY(!QFile::exists(stale.fileName())); // emptied when the main window is created
    passw* w = main.loginWindow();
    w->prepare();
    QCOMPARE(main.windowTitle(), QStringLiteral("ORVEK Склад [версия 23.02 от 05.08.2023]"));
    w->show();
    type(w->databaseEdit(), wd.dbFile());
    press(*w, "start");
    QCOMPARE(w->result(), int(QDialog::Accepted));
    // Called by hand once the login is accepted; the organisation defaults and the status line
    // checked below are there after it.
    main.afterLogin();
    QCOMPARE(main.orgDefaults().receiptPayKind, 1947.0);
    QVERIFY(main.statusLabel()->text().startsWith(QStringLiteral("Уровень доступа=")));
    // Taken before the main window closes, so the query at the end does not depend on what closing
    // does to the login state.
    const double loginId = login::state().loginId;
    main.show();
    press(main, "exit_9"); // the journal page is the one shown after login
    QVERIFY(!main.isVisible());
    // The session is still open after the main window has closed, and the end time is found in the
    // row of this login.
    QVERIFY(s.scalar(QStringLiteral("select timeend from obuser where id = ?"), {loginId}).toDateTime().isValid());
}

// Creates a QApplication, which the widgets here need, unlike the GUI-less main of test_login.cpp.
QTEST_MAIN(TestPassw)
#include "test_passw.moc"
