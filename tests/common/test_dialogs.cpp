// The entry dialogs driven as a user would: through their controls, by
// keyboard and mouse, closed every way a window can close.

#include "core/common/money.h"
#include "core/common/numberedit.h"
#include "core/common/vvod_cislo.h"
#include "core/common/vvodcislo2.h"
#include "core/common/vvoddata.h"
#include "core/common/vvodstroka.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include "typing.h"
#include <memory>

namespace {

// The caller owns the dialog. A name that matches none of the three comparisons gives VvodData, so
// a new kind needs its own line here.
std::unique_ptr<common::EntryDialog> make(const QString& kind)
{
    if (kind == QLatin1String("VvodStroka")) return std::make_unique<VvodStroka>();
    if (kind == QLatin1String("VvodCislo2")) return std::make_unique<VvodCislo2>();
    if (kind == QLatin1String("vvod_cislo")) return std::make_unique<vvod_cislo>();
    return std::make_unique<VvodData>();
}

// Finds the entry field by object name, trying the three names in turn, and gives nullptr if the
// dialog has none of them. Tests can so handle the dialogs alike without knowing their types.
QWidget* fieldOf(common::EntryDialog& d)
{
    for (const char* name : {"text", "number", "date"})
        if (auto* w = d.findChild<QWidget*>(QString::fromLatin1(name))) return w;
    return nullptr;
}

// Looks the button up by object name. The checks come before the click so that a missing, hidden
// or disabled button is reported by name. QVERIFY2 returns from this helper only: the calling test
// is marked failed but runs on.
void press(QWidget& d, const char* name)
{
    auto* b = d.findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QVERIFY2(b->isVisible() && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// In a QLineEdit the old text is selected first, so that typing replaces it. Other widgets get the
// keys at their current cursor or selection.
void type(QWidget* field, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(field)) e->selectAll();
    testing::typeText(field, text);
}

// Shows the dialog as its callers do (modal) without blocking the test.
void showModal(QDialog& d)
{
    // Unlike exec(), open() returns at once, so the test can go on to send clicks and keys itself.
    d.open();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
}

} // namespace

// Each test builds its own dialog, so values and flags do not pass from one row to another. Where
// state must survive or be reset between showings, the test shows the same object twice.
class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void captionsAndLabels_data();
    void captionsAndLabels();
    void closingWays_data();
    void closingWays();
    void flagClearedOnEveryShowing_data();
    void flagClearedOnEveryShowing();
    void modalShowingReturnsAfterOk();
    void vvodStrokaTakesTheText();
    void numbersTakeCommaOrPoint_data();
    void numbersTakeCommaOrPoint();
    void vvodCislo2ShowsTheStartValue();
    void vvodCisloMaximum_data();
    void vvodCisloMaximum();
    void vvodCisloStartsFromOneEachShowing();
    void vvodCisloMaxLabelHiddenForOneShowing();
    void vvodDataLimit_data();
    void vvodDataLimit();
};

void TestDialogs::captionsAndLabels_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fieldCaption");
    QTest::newRow("VvodStroka") << "VvodStroka" << "Ввод строки" << "Примечание";
    QTest::newRow("VvodCislo2") << "VvodCislo2" << "Ввод числа" << "Введите количество по учету";
    QTest::newRow("vvod_cislo") << "vvod_cislo" << "Ввод числа" << "Введите количество ОС";
    QTest::newRow("VvodData") << "VvodData" << "Ввод даты" << "Дата операции";
}

// Checks the texts before the dialog is shown, and its place, size and focus after, since those
// are settled only by showing it.
void TestDialogs::captionsAndLabels()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, fieldCaption);
    auto d = make(kind);
    QCOMPARE(d->windowTitle(), title);
    QCOMPARE(d->okButton()->text(), QStringLiteral("Ok !"));
    QCOMPARE(d->cancelButton()->text(), QStringLiteral("Отмена"));
    QCOMPARE(d->okButton()->accessibleName(), QStringLiteral("Ok !"));
    QCOMPARE(d->cancelButton()->accessibleName(), QStringLiteral("Отмена"));
    QWidget* f = fieldOf(*d);
    QVERIFY(f);
    // the field is named by its caption, and the caption's label points at it
    QCOMPARE(f->accessibleName(), fieldCaption);
    bool bound = false;
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->buddy() == f && l->text() == fieldCaption) bound = true;
    QVERIFY(bound);

    // shown: centred on the screen, nothing cut off, the field has the focus
    showModal(*d);
    const QRect screen = d->screen()->availableGeometry();
    // Two pixels are allowed because halving odd widths and heights rounds the centres.
    QVERIFY(qAbs(d->frameGeometry().center().x() - screen.center().x()) <= 2);
    QVERIFY(qAbs(d->frameGeometry().center().y() - screen.center().y()) <= 2);
    QVERIFY(d->width() >= d->minimumSizeHint().width());
    QVERIFY(d->height() >= d->minimumSizeHint().height());
    // focusWidget() names the child that has the focus within this window, so the check holds even
    // if the window system has not made the window active.
    QCOMPARE(d->focusWidget(), f);
    d->reject();
}

void TestDialogs::closingWays_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("confirmed");
    // Five ways for each of the four dialogs make 20 rows; only the button and Enter confirm.
    for (const QString kind : {"VvodStroka", "VvodCislo2", "vvod_cislo", "VvodData"}) {
        QTest::addRow("%s ok button", qPrintable(kind)) << kind << "ok" << true;
        QTest::addRow("%s Enter in the field", qPrintable(kind)) << kind << "enter" << true;
        QTest::addRow("%s cancel button", qPrintable(kind)) << kind << "cancel" << false;
        QTest::addRow("%s Escape", qPrintable(kind)) << kind << "escape" << false;
        QTest::addRow("%s window close button", qPrintable(kind)) << kind << "close" << false;
    }
}

void TestDialogs::closingWays()
{
    QFETCH(QString, kind);
    QFETCH(QString, way);
    QFETCH(bool, confirmed);
    auto d = make(kind);
    // a previous showing confirmed: what counts is how this one closes
    showModal(*d);
    press(*d, "ok");
    QVERIFY(d->confirmed());

    showModal(*d);
    QWidget* f = fieldOf(*d);
    // Enter and Escape are sent to the field, not to the dialog, because that is where the cursor
    // is when a user presses them.
    if (way == QLatin1String("ok"))
        press(*d, "ok");
    else if (way == QLatin1String("enter"))
        QTest::keyClick(f, Qt::Key_Return);
    else if (way == QLatin1String("cancel"))
        press(*d, "cancel");
    else if (way == QLatin1String("escape"))
        QTest::keyClick(f, Qt::Key_Escape);
    else
        QVERIFY(d->close());
    QVERIFY(!d->isVisible());
    QCOMPARE(d->confirmed(), confirmed);
    // QDialog handles a window close as reject(), so the close button is expected to give Rejected
    // like cancel and Escape.
    QCOMPARE(d->result(), confirmed ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

void TestDialogs::flagClearedOnEveryShowing_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString kind : {"VvodStroka", "VvodCislo2", "vvod_cislo", "VvodData"})
        QTest::newRow(qPrintable(kind)) << kind;
}

// Looks at the flag while the second showing is still open. closingWays() reads it only after
// closing, and so would not notice a flag left over from the first showing until then.
void TestDialogs::flagClearedOnEveryShowing()
{
    QFETCH(QString, kind);
    auto d = make(kind);
    showModal(*d);
    press(*d, "ok");
    QVERIFY(d->confirmed());
    showModal(*d);
    QVERIFY(!d->confirmed());
    d->reject();
}

// The one test that goes through exec(), which returns only when the dialog closes.
void TestDialogs::modalShowingReturnsAfterOk()
{
    VvodStroka d;
    d.setLabel(QStringLiteral("Причина"));
    d.setText(QStringLiteral("старое"));
    QString seen;
    // exec() blocks this function, so the typing is queued beforehand and runs once exec() has
    // started its event loop. The lambda may use seen and d by reference, as both outlive the
    // exec() call.
    QTimer::singleShot(0, &d, [&] {
        seen = d.field()->text();
        d.field()->selectAll();
        testing::typeText(d.field(), QStringLiteral("новое"));
        // Key_Enter is the key on the number pad; closingWays() covers Key_Return, the main one.
        QTest::keyClick(d.field(), Qt::Key_Enter);
    });
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    QCOMPARE(seen, QStringLiteral("старое"));
    QVERIFY(d.confirmed());
    QCOMPARE(d.text(), QStringLiteral("новое"));
    QCOMPARE(d.field()->accessibleName(), QStringLiteral("Причина"));
}

void TestDialogs::vvodStrokaTakesTheText()
{
    VvodStroka d;
    QCOMPARE(d.label(), QStringLiteral("Примечание"));
    // If the text were not selected on showing, the final text would still contain this one.
    d.setText(QStringLiteral("было"));
    showModal(d);
    // the text is selected on showing: typing replaces it
    testing::typeText(d.field(), QStringLiteral("Доставка до двери"));
    press(d, "ok");
    QVERIFY(d.confirmed());
    QCOMPARE(d.text(), QStringLiteral("Доставка до двери"));
    // fields keep their values between showings
    showModal(d);
    QCOMPARE(d.field()->text(), QStringLiteral("Доставка до двери"));
    press(d, "cancel");
    QVERIFY(!d.confirmed());
}

void TestDialogs::numbersTakeCommaOrPoint_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("closes");
    // Read only in rows that close; the 0.0 of the sign-alone rows is a filler.
    QTest::addColumn<double>("value");
    for (const QString kind : {"VvodCislo2", "vvod_cislo"}) {
        QTest::addRow("%s comma", qPrintable(kind)) << kind << "2,5" << true << 2.5;
        QTest::addRow("%s point", qPrintable(kind)) << kind << "2.25" << true << 2.25;
        QTest::addRow("%s whole", qPrintable(kind)) << kind << "4" << true << 4.0;
        // the field takes no letters and no third decimal
        QTest::addRow("%s letters dropped", qPrintable(kind)) << kind << "3a" << true << 3.0;
        // The 7 is refused as it is typed, leaving 1,23: the digit is dropped, and nothing is
        // rounded up to 1,24.
        QTest::addRow("%s third decimal dropped", qPrintable(kind)) << kind << "1,237" << true << 1.23;
        // an unfinished number keeps the dialog open
        QTest::addRow("%s sign alone", qPrintable(kind)) << kind << "-" << false << 0.0;
    }
}

void TestDialogs::numbersTakeCommaOrPoint()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(bool, closes);
    QFETCH(double, value);
    auto d = make(kind);
    showModal(*d);
    // Also a check that the number field of both dialogs is a NumberEdit; otherwise the cast gives
    // null and the test stops.
    auto* f = qobject_cast<common::NumberEdit*>(fieldOf(*d));
    QVERIFY(f);
    type(f, typed);
    QTest::keyClick(f, Qt::Key_Return);
    QCOMPARE(d->isVisible(), !closes);
    QCOMPARE(d->confirmed(), closes);
    if (closes) {
        // value() is reached through the concrete class. The static_cast is valid because make()
        // chose the class by the same kind.
        const double got = kind == QLatin1String("vvod_cislo") ? static_cast<vvod_cislo&>(*d).value()
                                                               : static_cast<VvodCislo2&>(*d).value();
        QCOMPARE(got, value);
    } else {
        // The refused Enter must leave the user in the field; the cast gives both sides of
        // QCOMPARE the same pointer type.
        QCOMPARE(d->focusWidget(), static_cast<QWidget*>(f));
        d->reject();
    }
}

void TestDialogs::vvodCislo2ShowsTheStartValue()
{
    VvodCislo2 d;
    QCOMPARE(d.line(1), QStringLiteral("Введите количество по учету"));
    QCOMPARE(d.line(2), QStringLiteral("числится"));
    QCOMPARE(d.line(3), QStringLiteral("Введите количество по учету"));
    d.setLine(1, QStringLiteral("Болт М6"));
    d.setLine(2, QStringLiteral("числится 12,5"));
    d.setLine(3, QStringLiteral("Фактически"));
    // Set as a double and shown with a comma: 12.5 becomes 12,5. Pressing ok without typing must
    // give the same number back.
    d.setValue(12.5);
    showModal(d);
    QCOMPARE(d.field()->text(), QStringLiteral("12,5"));
    // The third line is the field's caption, so changing it must also change the name given to
    // screen readers.
    QCOMPARE(d.field()->accessibleName(), QStringLiteral("Фактически"));
    QCOMPARE(d.findChild<QLabel*>(QStringLiteral("line2"))->text(), QStringLiteral("числится 12,5"));
    press(d, "ok");
    QVERIFY(d.confirmed());
    QCOMPARE(d.value(), 12.5);
    // A whole number is shown without a comma or zeros, and the field follows setValue() on a
    // closed dialog too.
    d.setValue(3);
    QCOMPARE(d.field()->text(), QStringLiteral("3"));
}

// The limit itself is allowed: with 5, both 4,99 and 5 pass while 5,01 does not. Zero is a real
// limit that refuses 1, whereas -1 means no limit and leaves the label empty.
void TestDialogs::vvodCisloMaximum_data()
{
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("maxText");
    QTest::newRow("5: 6 refused") << 5.0 << "6" << false << "max=5";
    QTest::newRow("5: 5,01 refused") << 5.0 << "5,01" << false << "max=5";
    QTest::newRow("5: 5 accepted") << 5.0 << "5" << true << "max=5";
    QTest::newRow("5: 4,99 accepted") << 5.0 << "4,99" << true << "max=5";
    QTest::newRow("2,5: 2.5 accepted") << 2.5 << "2.5" << true << "max=2,5";
    QTest::newRow("0: 1 refused") << 0.0 << "1" << false << "max=0";
    QTest::newRow("no maximum: any value") << -1.0 << "1000000" << true << "";
    // a maximum with a floating-point tail admits what the label shows
    QTest::newRow("0.7 - 0.4: 0,3 accepted") << 0.7 - 0.4 << "0,3" << true << "max=0,3";
}

// Types a number and presses ok; a refused one must keep the dialog open and correctable. In the
// row 0.7 - 0.4 the limit is a double slightly below 0.3, so a plain comparison would refuse the
// 0,3 that the label promises.
void TestDialogs::vvodCisloMaximum()
{
    QFETCH(double, maximum);
    QFETCH(QString, typed);
    QFETCH(bool, closes);
    QFETCH(QString, maxText);
    vvod_cislo d;
    d.setMaximum(maximum);
    showModal(d);
    QCOMPARE(d.maxLabel()->text(), maxText);
    type(d.field(), typed);
    press(d, "ok");
    QCOMPARE(d.isVisible(), !closes);
    QCOMPARE(d.confirmed(), closes);
    if (!closes) {
        // the focus goes back to the number, to be corrected
        QCOMPARE(d.focusWidget(), static_cast<QWidget*>(d.field()));
        // Zero is within the limit of every refused row, even the one whose maximum is 0, so this
        // second try must close the dialog.
        type(d.field(), QStringLiteral("0"));
        QTest::keyClick(d.field(), Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QVERIFY(d.confirmed());
        QCOMPARE(d.value(), 0.0);
    } else {
        // The expected number is parsed from the typed text, which lets rows use a comma or a
        // point without a column of their own for it.
        QCOMPARE(d.value(), common::ParseNumber(typed).value());
    }
}

// Here the number goes back to 1 on showing, unlike the text of VvodStroka, which is kept. The
// name line is not reset: after 7 was confirmed, the second showing has 1 again under the same
// name.
void TestDialogs::vvodCisloStartsFromOneEachShowing()
{
    vvod_cislo d;
    QCOMPARE(d.heading(), QStringLiteral("Введите количество ОС"));
    QCOMPARE(d.nameLine(), QStringLiteral("..."));
    d.setNameLine(QStringLiteral("Стол офисный"));
    showModal(d);
    QCOMPARE(d.field()->text(), QStringLiteral("1"));
    QCOMPARE(d.value(), 1.0);
    type(d.field(), QStringLiteral("7"));
    press(d, "ok");
    QCOMPARE(d.value(), 7.0);
    showModal(d);
    QCOMPARE(d.value(), 1.0);
    QCOMPARE(d.findChild<QLabel*>(QStringLiteral("nameLine"))->text(), QStringLiteral("Стол офисный"));
    d.reject();
}

// Hiding the label lasts for one showing, even one that ends without ok, while the maximum of 10
// stays set for the next.
void TestDialogs::vvodCisloMaxLabelHiddenForOneShowing()
{
    vvod_cislo d;
    d.setMaximum(10);
    d.setMaxLabelVisible(false);
    showModal(d);
    // isVisible() is false for any child of a closed dialog, so the label is checked while the
    // dialog is open.
    QVERIFY(!d.maxLabel()->isVisible());
    QVERIFY(d.close());
    showModal(d);
    QVERIFY(d.maxLabel()->isVisible());
    QCOMPARE(d.maxLabel()->text(), QStringLiteral("max=10"));
    press(d, "cancel");
}

// The digits are day, month and year without dots, since the date field moves to its next part
// when one is full. The first two rows stand on either side of the limit: 01.01.1910 is the
// earliest date accepted.
void TestDialogs::vvodDataLimit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("closes");
    QTest::newRow("31.12.1909 refused") << "31121909" << QDate(1909, 12, 31) << false;
    QTest::newRow("01.01.1910 accepted") << "01011910" << QDate(1910, 1, 1) << true;
    QTest::newRow("ordinary date") << "15032023" << QDate(2023, 3, 15) << true;
    QTest::newRow("01.01.1800 refused") << "01011800" << QDate(1800, 1, 1) << false;
}

void TestDialogs::vvodDataLimit()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QFETCH(bool, closes);
    VvodData d;
    // Differs from the date in every row, so a field that ignored the typing would be noticed.
    d.setDate(QDate(2020, 1, 15));
    showModal(d);
    // the day is selected on showing: the digits go straight into the date
    QTest::keyClicks(d.field(), typed);
    // The field takes even a date that will be refused; the limit is applied when ok is pressed,
    // not while typing.
    QCOMPARE(d.field()->date(), date);
    press(d, "ok");
    QCOMPARE(d.isVisible(), !closes);
    QCOMPARE(d.confirmed(), closes);
    if (closes) {
        QCOMPARE(d.date(), date);
    } else {
        // the focus is back in the date, its day selected for typing anew
        QCOMPARE(d.focusWidget(), static_cast<QWidget*>(d.field()));
        // Typed without selecting anything first: the digits land correctly only if the refusal
        // put the selection back on the day.
        QTest::keyClicks(d.field(), QStringLiteral("02011910"));
        QTest::keyClick(d.field(), Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QVERIFY(d.confirmed());
        QCOMPARE(d.date(), QDate(1910, 1, 2));
    }
}

// Widgets need a QApplication, which this main creates.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
