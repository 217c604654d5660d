// The barcode search window driven as a scanner drives it (the code typed,
// then Enter), and the item editor's barcode panel.

#include "core/db/session.h"
#include "core/login/login.h"
#include "tests/common/typing.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/warehouse/shop_fixture.h"
#include "warehouse/barcode/FBarCod.h"
#include "warehouse/barcode/Findtovar_Barcode.h"
#include "warehouse/barcode/barcode_panel.h"
#include "zbar_decode.h"

#include <QClipboard>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace barcode;
using namespace testing;

namespace {

// Prepares a database with one item under a proper EAN-13 code and two whose codes differ only in
// case. The constructor cannot fail a test by itself, so it leaves ok false on an early return,
// and each test checks f.ok first.
struct Fixture {
    // Declared before the session so that it is destroyed after it: the database file must outlive
    // the connection.
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    double tea = 0;
    bool ok = false;
    Fixture()
    {
        QDir(wd.path()).mkpath(QStringLiteral("FORM_EXCEL"));
        QFile::copy(QDir(QStringLiteral(TSK_FORMS_DIR)).filePath(QStringLiteral("ценник.xlsx")),
                    QDir(wd.path()).filePath(QStringLiteral("FORM_EXCEL/ценник.xlsx")));
        // Uses the server when one is running and the embedded database otherwise, so the tests
        // need no set-up of their own.
        if (!openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok) return;
        Shop shop(s);
        const double g = shop.gruppa(QStringLiteral("Напитки"));
        tea = shop.tovar(QStringLiteral("Чай"), 0, g, QStringLiteral("4600000000060"), {}, 100);
        s.exec(QStringLiteral("update tovar set stnds = 20, edizm = 'уп.' where id = ?"), {tea});
        shop.tovar(QStringLiteral("Кофе"), 0, g, QStringLiteral("DUP"));
        shop.tovar(QStringLiteral("Какао"), 0, g, QStringLiteral("dup"));
        s.PCommit();
        // The login state is shared by the whole process, so it is reset here to keep one test's
        // values out of the next.
        login::state() = login::LoginState();
        login::state().level = 1;
        ok = true;
    }
};

// A scanner types the code and Enter into the focused field.
void scan(QWidget* field, const QString& code)
{
    // QTest delivers the keys synchronously, so the window has already dealt with the code when
    // scan() returns and callers can check at once.
    typeText(field, code);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// Each test builds its own Fixture and drives real widgets; questions and messages go to its
// ScriptedPlatform, which answers from a script instead of stopping for a user.
class TestBarcodeWindows : public QObject {
    Q_OBJECT
private slots:
    void chooseModeFindsTheItem();
    void chooseModeRefusesUnknownAndDoubleCodes_data();
    void chooseModeRefusesUnknownAndDoubleCodes();
    void readModeTakesAnyCode();
    void panelFollowsTheCodeField();
    void panelGenerates();
    void panelReadsFromTheScanner();
    void panelCopiesToTheClipboard();
    void panelPrintsThePriceTag();
};

// One scan is enough to find the item, fill in the result and close the window. The getters still
// hold the result after closing, which is how a caller reads it.
void TestBarcodeWindows::chooseModeFindsTheItem()
{
    Fixture f;
    QVERIFY(f.ok);
    Findtovar_Barcode w(f.s);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.info()->text(), QStringLiteral("поиск товара...."));
    // A scanner types into whatever has the focus, so the code field must have it as soon as the
    // window is shown. The cast gives both sides of QCOMPARE the same type.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.codeField()));
    scan(w.codeField(), QStringLiteral("4600000000060"));
    QVERIFY(!w.isVisible());
    QVERIFY(w.confirmed());
    QCOMPARE(w.id(), f.tea);
    QCOMPARE(w.stnds(), 20.0);
    QCOMPARE(w.cenar(), 100.0);
    QCOMPARE(w.edizm(), QStringLiteral("уп."));
    QCOMPARE(w.code(), QStringLiteral("4600000000060"));
    QVERIFY(w.info()->text().startsWith(QStringLiteral("Чай\nед. изм. уп.\nГруппа: Напитки\n\nНажмите кнопку Enter")));
    // a new showing forgets everything
    w.open();
    // -1 stands for no item. The window object is reused, so without this reset a cancelled search
    // could hand back the item from the search before.
    QVERIFY(w.codeField()->text().isEmpty());
    QCOMPARE(w.id(), -1.0);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
    QVERIFY(!w.confirmed());
    QVERIFY(w.code().isEmpty());
}

void TestBarcodeWindows::chooseModeRefusesUnknownAndDoubleCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("unknown") << "4600000000061";
    QTest::newRow("two items") << "dup";
}

// No match and more than one match are treated alike: the same text in the label and as a warning,
// and the window stays open for another try. The row "dup" matches both DUP and dup.
void TestBarcodeWindows::chooseModeRefusesUnknownAndDoubleCodes()
{
    QFETCH(QString, code);
    Fixture f;
    QVERIFY(f.ok);
    Findtovar_Barcode w(f.s);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    scan(w.codeField(), code);
    QCOMPARE(w.info()->text(), QStringLiteral("Товар не найден"));
    QCOMPARE(f.ui.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Товар не найден")});
    QVERIFY(w.isVisible());
    QVERIFY(!w.confirmed());
    // a found item is forgotten when the code changes to one that finds none
    w.codeField()->clear();
    // The same showing goes on after a refusal, and a good code then confirms as usual.
    scan(w.codeField(), QStringLiteral("4600000000060"));
    QVERIFY(w.confirmed());
}

// Read mode hands back the trimmed text without looking it up: 12345 is neither an EAN-13 code nor
// a known item, yet it is confirmed, with the id left at -1 and no message shown.
void TestBarcodeWindows::readModeTakesAnyCode()
{
    Fixture f;
    QVERIFY(f.ok);
    Findtovar_Barcode w(f.s);
    w.setMode(Findtovar_Barcode::Read);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.info()->text().isEmpty());
    scan(w.codeField(), QStringLiteral(" 12345 "));
    QVERIFY(w.confirmed());
    QCOMPARE(w.code(), QStringLiteral("12345"));
    QCOMPARE(w.id(), -1.0);
    QVERIFY(f.ui.messages.isEmpty());
}

void TestBarcodeWindows::panelFollowsTheCodeField()
{
    Fixture f;
    QVERIFY(f.ok);
    QWidget editor;
    // The field belongs to editor. The panel is on the stack with editor as its parent; being
    // declared later, it is destroyed first and leaves the child list before editor deletes its
    // children.
    auto* code = new QLineEdit(&editor);
    BarcodePanel panel(f.s, &editor);
    panel.attach(code);
    QVERIFY(panel.image().isNull());
    code->setText(QStringLiteral("0012345678905"));
    QVERIFY(!panel.picture()->pixmap().isNull());
    QCOMPARE(DecodeEan13(panel.image()), QStringList{QStringLiteral("0012345678905")});
    code->setText(QStringLiteral("001234567890")); // 12 digits: no picture
    QVERIFY(panel.image().isNull());
    QVERIFY(panel.picture()->pixmap().isNull());
    code->setText(QStringLiteral("4600000000061")); // wrong check digit
    QVERIFY(panel.image().isNull());
    // Restricting turns off the two buttons that would change the code. Copying and printing leave
    // it alone and stay available.
    panel.setRestricted(true);
    QVERIFY(!panel.readButton()->isEnabled());
    QVERIFY(!panel.generateButton()->isEnabled());
    QVERIFY(panel.copyButton()->isEnabled());
    QVERIFY(panel.priceTagButton()->isEnabled());
    panel.setRestricted(false);
    QVERIFY(panel.readButton()->isEnabled() && panel.generateButton()->isEnabled());
}

// The question is queued before each click because it is asked and answered inside click(). A Yes
// writes a new code into the attached field, and the picture follows it.
void TestBarcodeWindows::panelGenerates()
{
    Fixture f;
    QVERIFY(f.ok);
    // Declared before the panel that is attached to it, so the field outlives the panel.
    QLineEdit code;
    BarcodePanel panel(f.s);
    panel.attach(&code);
    f.ui.expectQuestion(QStringLiteral("Сгенерировать штрих-код товара в стандарте EAN-13"), true);
    panel.generateButton()->click();
    const QString first = code.text();
    QVERIFY(FValidBarCode(first));
    QVERIFY(first.startsWith(QStringLiteral("46")));
    QCOMPARE(DecodeEan13(panel.image()), QStringList{first});
    // over an existing code the question names it; No keeps it
    f.ui.expectQuestion(QStringLiteral("вместо имеющегося кода\r") + first, false);
    panel.generateButton()->click();
    QCOMPARE(code.text(), first);
    QVERIFY(f.ui.scriptDone());
    QVERIFY(f.ui.unanswered.isEmpty());
}

void TestBarcodeWindows::panelReadsFromTheScanner()
{
    Fixture f;
    QVERIFY(f.ok);
    QLineEdit code;
    code.setText(QStringLiteral("old"));
    BarcodePanel panel(f.s);
    panel.attach(&code);
    // The panel works with this same shared window, so its caption and mode are noted here to see
    // that they are put back afterwards.
    Findtovar_Barcode& search = barcodeSearch(f.s);
    const QString caption = search.windowTitle();
    QString shownCaption;
    bool readMode = false;
    // The click on the read button does not return until the search window is done, so the scan is
    // queued beforehand and runs in the window's event loop. Caption and mode are copied at that
    // moment because they are restored before click() returns.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(search.isVisible());
        shownCaption = search.windowTitle();
        readMode = search.mode() == Findtovar_Barcode::Read;
        scan(search.codeField(), QStringLiteral("4006381333931"));
    });
    f.ui.expectQuestion(QStringLiteral("Считать новый штрих-код со сканера вместо имеющегося\rold"), true);
    panel.readButton()->click();
    QCOMPARE(shownCaption, QStringLiteral("Считать штрих-код со сканера"));
    QVERIFY(readMode);
    QCOMPARE(search.windowTitle(), caption);
    QCOMPARE(search.mode(), Findtovar_Barcode::Choose);
    QCOMPARE(code.text(), QStringLiteral("4006381333931"));
    QVERIFY(!panel.image().isNull());
    // cancelled: the code stays
    QTimer::singleShot(0, [&] {
        // Escape ends the search without a result, and the field must then keep the code from the
        // first scan.
        QTRY_VERIFY(search.isVisible());
        QTest::keyClick(search.codeField(), Qt::Key_Escape);
    });
    f.ui.expectQuestion(QStringLiteral("Считать новый штрих-код"), true);
    panel.readButton()->click();
    QCOMPARE(code.text(), QStringLiteral("4006381333931"));
    // an empty field gets the short question
    code.clear();
    // The answer is No, so the search window does not open and no timer is needed to close it.
    f.ui.expectQuestion(QStringLiteral("Считать штрих-код со сканера"), false);
    panel.readButton()->click();
    QVERIFY(f.ui.scriptDone());
}

// A code with a wrong check digit has no picture to copy, so the user gets a warning instead. For
// a good code the clipboard image is decoded, which shows that a readable symbol was put there.
void TestBarcodeWindows::panelCopiesToTheClipboard()
{
    Fixture f;
    QVERIFY(f.ok);
    QLineEdit code;
    BarcodePanel panel(f.s);
    panel.attach(&code);
    code.setText(QStringLiteral("4600000000061"));
    panel.copyButton()->click();
    QCOMPARE(f.ui.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Код товара /услуги не в формате EAN-13")});
    // Drops the warning of the first click, so that what follows belongs to the second one.
    f.ui.clear();
    code.setText(QStringLiteral("4600000000060"));
    panel.copyButton()->click();
    QCOMPARE(f.ui.texts(QStringLiteral("information")),
             QStringList{QStringLiteral("Изображение штрих-кода EAN-13 скопировано в буфер обмена Windows")});
    QCOMPARE(DecodeEan13(QGuiApplication::clipboard()->image()), QStringList{QStringLiteral("4600000000060")});
}

void TestBarcodeWindows::panelPrintsThePriceTag()
{
    Fixture f;
    QVERIFY(f.ok);
    QLineEdit code;
    BarcodePanel panel(f.s);
    panel.attach(&code);
    code.setText(QStringLiteral("4600000000060"));
    // The panel knows just the code, so the editor supplies the rest through this callback. It
    // reads the field when called, not when it is set.
    panel.priceTagData = [&] { return PriceTagData{QStringLiteral("Чай"), code.text(), QStringLiteral("уп."), 100, 20}; };
    panel.priceTagButton()->click();
    QCOMPARE(f.ui.opened.size(), 1);
    QVERIFY(QFileInfo(f.ui.opened[0]).fileName().startsWith(u'C'));
    QVERIFY(f.ui.messages.isEmpty());
    // without its template the tag is refused with the platform's message
    QFile::remove(QDir(f.wd.path()).filePath(QStringLiteral("FORM_EXCEL/ценник.xlsx")));
    // The callback still supplies good data; the missing template alone makes the second click end
    // in one error message.
    panel.priceTagButton()->click();
    QCOMPARE(f.ui.texts(QStringLiteral("error")).size(), 1);
}

// Focus, key events and the clipboard all need a full application object, which this macro creates
// before running the tests.
QTEST_MAIN(TestBarcodeWindows)
#include "test_barcode_windows.moc"
