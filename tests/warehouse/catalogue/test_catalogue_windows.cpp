// The catalogue windows driven as a user would: through their controls, with
// the desktop scripted and the windows they open handled by a modal script.

#include "core/common/numberedit.h"
#include "core/common/vvod_tt_rr.h"
#include "core/common/vvodstroka.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/ui/grid.h"
#include "core/ui/tskfb.h"
#include "modal_script.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/warehouse/shop_fixture.h"
#include "warehouse/catalogue/VyborT_G.h"
#include "warehouse/catalogue/catalogue.h"
#include "warehouse/catalogue/cenar_histoty.h"
#include "warehouse/catalogue/dubl_tovar.h"
#include "warehouse/catalogue/filter_poisk.h"
#include "warehouse/catalogue/gruppa.h"
#include "warehouse/catalogue/install.h"
#include "warehouse/catalogue/models.h"
#include "warehouse/catalogue/pereocen.h"
#include "warehouse/catalogue/tt_pod.h"
#include "warehouse/ledger/goods_filter.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/ui/cards_tab.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace testing;
using catalogue::Windows;

namespace {
// Clicks a button only after checking that it exists, is visible and is enabled, so a test cannot
// drive something the user could not press. The check macros return from this helper alone: after
// a failure the test is marked failed but its next line still runs.
void press(QWidget* w, const char* name)
{
    QPushButton* b = ModalScript::button(w, name);
    QVERIFY2(b, name);
    QVERIFY2(b->isVisible() && b->isEnabled(), name);
    // click() calls the connected slots before it returns, so a modal window opened by the button
    // runs and closes inside this line. That is why the tests queue their script steps and
    // expected questions before calling press().
    b->click();
}

// Binds params to the query's ? marks and reads its first value. An empty result converts to 0, so
// it cannot be told from a count of zero.
int count(db::Session& s, const QString& sql, const QVariantList& params = {})
{
    return s.scalar(sql, params).toInt();
}

// Takes the display text of one column from top to bottom. Comparing the list therefore checks the
// sort order as well as the contents; a cell's second line is not included, since it sits under
// mainwin::SecondLineRole.
QStringList column(QAbstractItemModel* m, int col)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, col).data().toString();
    return out;
}

// The shop every window test starts from: sections, goods and service
// groups, goods with and without stock cards, a service with its card.
struct Fixture {
    // Declared before the session, and so destroyed after it: the object that supplies the
    // database path outlives the connection that uses it.
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    // Ids are doubles, as the windows and the catalogue calls take them. They stay 0 when the
    // constructor gives up early.
    double sec = 0, krupy = 0, tea = 0, repair = 0, buckwheat = 0, rice = 0, greenTea = 0, service = 0, sklad = 0;
    // Set as the constructor's last step, after the commit. A constructor cannot fail the test by
    // itself, so each test checks this flag before building its windows.
    bool ok = false;

    // Opens the database on a running server, or embedded when there is none, then fills and
    // commits the shop. When the database does not open it returns with ok still false and nothing
    // created.
    Fixture()
    {
        if (!wd.ok() || !openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok)
            return;
        Shop shop(s);
        // Entered in mixed case, while the tests expect БАКАЛЕЯ wherever a window shows the
        // section: section names appear in capitals.
        sec = shop.razdel(QStringLiteral("Бакалея"));
        krupy = shop.gruppa(QStringLiteral("Крупы"), sec);
        tea = shop.gruppa(QStringLiteral("Чай"));
        repair = shop.gruppa(QStringLiteral("Ремонт"));
        // usl = 1 is what makes this a service group: it is listed for services beside group 0 and
        // is absent from the goods list of groups.
        s.exec(QStringLiteral("update gruppat set usl = 1 where id = ?"), {repair});
        // The code given here is used again by the copy and editor tests to provoke the duplicates
        // window. Together with the 10% rate set next, the price of 80 gives the 88,00 with VAT
        // that the lists are checked for.
        buckwheat = shop.tovar(QStringLiteral("Гречка"), 0, krupy, QStringLiteral("4600000000017"), QStringLiteral("Алтай"), 80);
        s.exec(QStringLiteral("update tovar set stnds = 10 where id = ?"), {buckwheat});
        // The plain case: no code, no producer and no VAT rate, so its price with VAT equals its
        // price of 60. It also has no stock card, which makes it the item that can be deleted.
        rice = shop.tovar(QStringLiteral("Рис"), 0, krupy, QString(), QString(), 60);
        greenTea = shop.tovar(QStringLiteral("Чай зелёный"), 0, tea, QStringLiteral("T-1"), QString(), 150);
        // This item gets the external code, which the editor keeps locked until the user asks for
        // it. The rice has none and shows the unlocked case.
        s.exec(QStringLiteral("update tovar set atolkod = 'A1' where id = ?"), {greenTea});
        service = shop.tovar(QStringLiteral("Ремонт чайника"), 1, repair, QString(), QString(), 500);
        sklad = shop.sklad(QStringLiteral("Главный"));
        // A batch and its receipt line give the buckwheat a stock card. The delete test relies on
        // that reference to have the deletion refused.
        const double batch = shop.batch(buckwheat, 0, 5, 70);
        shop.line(batch, warehouse::Receipt, sklad, 0, 5);
        // the catalogue opens with its group list
        s.exec(QStringLiteral("update config2 set opengruppa = 0"));
        // Must be set here because init() has just reset the login state. At level 1 the windows
        // offer their add, edit and delete buttons; the read-only test changes it to 4 afterwards.
        login::state().level = 1;
        // The goods filter is one object shared by the whole process, so a name or pick left by an
        // earlier test would narrow the lists of this one.
        warehouse::goodsFilter() = warehouse::GoodsFilter();
        // Gives the service the card that the delete test expects to block its removal. A service
        // added through the window gets its card on saving; this one was inserted directly.
        catalogue::CreateServiceCard(s, service);
        // The tests call Rollback() to prove that a window committed its own work. Without this
        // commit the same call would take away the shop as well.
        s.PCommit();
        ok = true;
    }
};

// The windows, created once in the order the program creates them.
struct Win {
    // Members are built in declaration order, whatever the initialiser list says, and later
    // windows take references to earlier ones: the editor needs dup, hist and dir, the catalogue
    // needs the editor, the revaluation needs the filter and the editor. Moving a member up would
    // hand out a window not yet constructed. Destruction runs backwards, so each holder goes
    // before what it refers to.
    dubl_tovar dup;
    cenar_histoty hist;
    gruppa dir;
    tt_pod ed;
    VyborT_G cat;
    filter_poisk filt;
    pereocen rev;
    explicit Win(db::Session& s)
        : hist(s), dir(s), ed(s, dir, hist, dup), cat(s, ed), filt(cat, dir), rev(s, filt, ed)
    {
    }
};

// Returns the first row whose display text equals text exactly, case included, or -1 when there is
// none. Looking rows up by name keeps the tests independent of where sorting puts them.
int rowOf(QAbstractItemModel* m, int col, const QString& text)
{
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, col).data().toString() == text) return r;
    return -1;
}

// Makes the row current through the view, as the arrow keys would, so windows that follow the
// current row reload what depends on it. Nothing is clicked or activated, so no choice is made
// yet.
void selectRow(QAbstractItemView* v, int row)
{
    v->setCurrentIndex(v->model()->index(row, 0));
}
} // namespace

// Each test builds its own Fixture and Win, so no test depends on rows or window state left by
// another. Qt Test runs the private slots, takes rows from a slot with the _data suffix, and
// treats init() as a hook rather than a test.
class TestCatalogueWindows : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row. The login state is global, so the level
    // 4 set by the read-only test would otherwise stay in force for the tests after it.
    void init() { login::state() = login::LoginState(); }
    void selectionReturnsTheItem();
    void servicesAllGroupsAndSorting();
    void browseModeEditsOnDoubleClick();
    void addSavedOrCancelled_data();
    void addSavedOrCancelled();
    void copyShortensAndCancels();
    void deleteRefusedWhileReferenced();
    void readOnlyLevelsOnlyLook();
    void editorFieldsAndSave();
    void editorRestrictedAndExternalCode();
    void priceHistoryWindow();
    void smallDirectories_data();
    void smallDirectories();
    void groupsWithTheNameEntry();
    void filterDialogWritesTheSharedState();
    void revaluation();
    void mainWindowEntryPoints();
    void windowsLayOutTheirControls();
};

// Follows one selection from opening to result, then the ways of leaving without one. The window
// is opened with show() instead of exec(), so the test keeps control while it is open and can read
// the result after it closes.
void TestCatalogueWindows::selectionReturnsTheItem()
{
    Fixture f;
    QVERIFY(f.ok);
    Win w(f.s);
    w.cat.setKind(catalogue::Goods);
    w.cat.show();
    QCOMPARE(w.cat.windowTitle(), QStringLiteral("Справочник товаров"));
    QPushButton* ok = ModalScript::button(&w.cat, "ok");
    QCOMPARE(ok->text(), QStringLiteral("Ok !"));
    QVERIFY(ok->font().bold());
    QCOMPARE(ok->toolTip(), QStringLiteral("Выбрать запись из справочника"));
    QCOMPARE(ModalScript::button(&w.cat, "cancel")->toolTip(), QStringLiteral("Отменить выбор, закрыть окно"));
    // group 0 holds no goods: the window opens on the next group
    QVERIFY(w.cat.groupsView()->isVisible());
    QCOMPARE(w.cat.groups()->index(w.cat.groupsView()->currentIndex().row(), 0).data().toString(), QStringLiteral("Крупы"));
    // Two goods and not three: the green tea belongs to another group, and the list holds the
    // items of the current group, sorted by name.
    QCOMPARE(column(w.cat.items(), catalogue::ItemsModel::ColName), (QStringList{QStringLiteral("Гречка"), QStringLiteral("Рис")}));
    QCOMPARE(w.cat.items()->index(0, catalogue::ItemsModel::ColName).data(mainwin::SecondLineRole).toString(),
             QStringLiteral("Крупы/БАКАЛЕЯ"));
    QCOMPARE(w.cat.items()->index(0, catalogue::ItemsModel::ColCode).data(mainwin::SecondLineRole).toString(),
             QStringLiteral("Алтай"));
    // A rate of 10 is shown as 10%, while the rice, which was given no rate, has an empty cell.
    // The revaluation list shows a dash for the same case.
    QCOMPARE(w.cat.items()->index(0, catalogue::ItemsModel::ColVat).data().toString(), QStringLiteral("10%"));
    QCOMPARE(w.cat.items()->index(1, catalogue::ItemsModel::ColVat).data().toString(), QString());
    // 80 plus 10% is 88, shown with two decimals and a comma.
    QCOMPARE(w.cat.items()->index(0, catalogue::ItemsModel::ColPriceVat).data().toString(), QStringLiteral("88,00"));
    QCOMPARE(w.cat.items()->index(0, catalogue::ItemsModel::ColPriceList).data().toString(), QStringLiteral("[+]"));
    // Masked because the alignment value may carry a vertical flag too; only the right-aligned bit
    // matters here.
    QCOMPARE(w.cat.items()->index(0, catalogue::ItemsModel::ColPrice).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
             int(Qt::AlignRight));
    // Focus starts in the item grid, so Enter can choose an item without a mouse click first.
    QCOMPARE(w.cat.focusWidget(), static_cast<QWidget*>(w.cat.itemsView()));

    // moving in the group list follows with the items
    selectRow(w.cat.groupsView(), rowOf(w.cat.groups(), 0, QStringLiteral("Чай")));
    QCOMPARE(column(w.cat.items(), 0), QStringList{QStringLiteral("Чай зелёный")});
    // Back to the first group, because the next step chooses row 0 and expects it to be the
    // buckwheat.
    selectRow(w.cat.groupsView(), rowOf(w.cat.groups(), 0, QStringLiteral("Крупы")));

    // Enter in the grid is "Ok !"
    selectRow(w.cat.itemsView(), 0);
    QTest::keyClick(w.cat.itemsView(), Qt::Key_Return);
    QVERIFY(!w.cat.isVisible());
    QVERIFY(w.cat.selected());
    // The result stays readable after the window has closed. The price handed back is the 80
    // without VAT, and the rate of 10 comes separately.
    QCOMPARE(w.cat.id(), f.buckwheat);
    QCOMPARE(w.cat.name(), QStringLiteral("Гречка"));
    QCOMPARE(w.cat.stnds(), 10.0);
    QCOMPARE(w.cat.edizm(), QStringLiteral("шт."));
    QCOMPARE(w.cat.cenar(), 80.0);

    // "Отмена" returns nothing; an empty list keeps the window open on "Ok !"
    w.cat.setKind(catalogue::Services);
    w.cat.setPositionId(f.rice);
    w.cat.show();
    QCOMPARE(w.cat.windowTitle(), QStringLiteral("Справочник услуг"));
    press(&w.cat, "cancel");
    QVERIFY(!w.cat.selected());
    QCOMPARE(w.cat.kind(), 0); // closing resets the kind
    // Closing has reset the kind to 0, so this showing lists goods again and the rice can be found
    // and made current.
    w.cat.setPositionId(f.rice);
    w.cat.show();
    QCOMPARE(w.cat.currentId(), f.rice); // positioned on the given item
    auto* name = w.cat.findChild<QLineEdit*>(QStringLiteral("filterName"));
    name->setText(QStringLiteral("нет такого"));
    // The name filter takes effect on Enter; further down the apply button does the same job.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(w.cat.items()->rowCount(), 0);
    press(&w.cat, "ok");
    QVERIFY(w.cat.isVisible());
    QVERIFY(!w.cat.selected());
    // Capitals on purpose: the filter ignores case, so РИ finds Рис, while Гречка has no such
    // letters in a row.
    name->setText(QStringLiteral("РИ"));
    press(&w.cat, "apply");
    QCOMPARE(column(w.cat.items(), 0), QStringList{QStringLiteral("Рис")});
    w.cat.reject();
    // Pressing "Ok !" on the empty list was refused silently: no message appeared at any point of
    // the test.
    QVERIFY(f.ui.messages.isEmpty());
}

void TestCatalogueWindows::servicesAllGroupsAndSorting()
{
    Fixture f;
    QVERIFY(f.ok);
    // Overrides the 0 set by the fixture and is committed before the windows are built. With 1 the
    // catalogue opens with "Все группы" ticked and the group list hidden.
    f.s.exec(QStringLiteral("update config2 set opengruppa = 1"));
    f.s.PCommit();
    Win w(f.s);
    w.cat.setKind(catalogue::Services);
    w.cat.show();
    QVERIFY(w.cat.allGroupsBox()->isChecked());
    QVERIFY(!w.cat.groupsView()->isVisible());
    QCOMPARE(column(w.cat.items(), 0), QStringList{QStringLiteral("Ремонт чайника")});
    // the service groups only, with group 0, tinted apart from goods groups
    QCOMPARE(column(w.cat.groups(), 0), (QStringList{QString(), QStringLiteral("Ремонт")}));
    QCOMPARE(w.cat.groups()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), mainwin::colors::cyan());
    QCOMPARE(w.cat.groups()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), mainwin::colors::yellow());
    w.cat.reject();

    w.cat.setKind(catalogue::Goods);
    w.cat.show();
    const QStringList all{QStringLiteral("Гречка"), QStringLiteral("Рис"), QStringLiteral("Чай зелёный")};
    QCOMPARE(column(w.cat.items(), 0), all);
    selectRow(w.cat.itemsView(), 1);
    // Both sorts start ascending, and each press on the name button moves it from ascending to
    // descending to off and back to ascending.
    press(&w.cat, "sortName"); // descending, staying on the item
    QCOMPARE(w.cat.nameSort(), catalogue::Sort::Desc);
    QCOMPARE(column(w.cat.items(), 0), (QStringList{all[2], all[1], all[0]}));
    QCOMPARE(w.cat.currentId(), f.rice);
    press(&w.cat, "sortName"); // off: the price decides
    QCOMPARE(w.cat.nameSort(), catalogue::Sort::Off);
    // The prices are 60 for the rice, 80 for the buckwheat and 150 for the tea, so ascending price
    // gives rice, buckwheat, tea.
    QCOMPARE(column(w.cat.items(), 0), (QStringList{all[1], all[0], all[2]}));
    press(&w.cat, "sortPrice");
    // One press turns the price to descending: 150, 80, 60, that is tea, buckwheat, rice.
    QCOMPARE(column(w.cat.items(), 0), (QStringList{all[2], all[0], all[1]}));
    press(&w.cat, "sortName");
    QCOMPARE(w.cat.nameSort(), catalogue::Sort::Asc);
    // The price sort is still descending here, yet the order is by name: while the name sort is on
    // it takes precedence over the price.
    QCOMPARE(column(w.cat.items(), 0), all);
    // unticking "Все группы" shows the groups and the items of the current one
    w.cat.allGroupsBox()->setChecked(false);
    QVERIFY(w.cat.groupsView()->isVisible());
    // No single group holds all three goods: Крупы has two and Чай has one, so whichever is
    // current gives fewer than 3.
    QVERIFY(w.cat.items()->rowCount() < 3);
    w.cat.allGroupsBox()->setChecked(true);
    QCOMPARE(w.cat.items()->rowCount(), 3);
    w.cat.reject();
    // a new showing starts ascending again
    w.cat.show();
    QCOMPARE(w.cat.nameSort(), catalogue::Sort::Asc);
    QCOMPARE(w.cat.priceSort(), catalogue::Sort::Asc);
    w.cat.reject();
}

// In browse mode a double click opens the editor instead of choosing the item, and "Ok!" leaves
// without a selection. The caption, font and tooltips checked first are what set this mode apart
// from selection on the same window.
void TestCatalogueWindows::browseModeEditsOnDoubleClick()
{
    Fixture f;
    QVERIFY(f.ok);
    Win w(f.s);
    w.cat.setMode(VyborT_G::Browse);
    w.cat.show();
    QPushButton* ok = ModalScript::button(&w.cat, "ok");
    QCOMPARE(ok->text(), QStringLiteral("Ok!"));
    QVERIFY(!ok->font().bold());
    QCOMPARE(ok->toolTip(), QStringLiteral("Закрыть справочник"));
    QCOMPARE(ModalScript::button(&w.cat, "cancel")->toolTip(), QString());

    ModalScript script;
    QString label;
    // The step runs later, inside the emit below, when the editor opens. The label is copied out
    // and compared after the window has closed, because a failed check in a lambda returns from
    // the lambda and not from the test.
    script.then<tt_pod>([&](tt_pod* e) {
        label = e->nameEdit()->accessibleName();
        QCOMPARE(e->nameEdit()->text(), QStringLiteral("Рис"));
        e->nameEdit()->setText(QStringLiteral("Рис круглый"));
        press(e, "ok");
    });
    selectRow(w.cat.itemsView(), 1);
    // The signal is emitted directly, so no mouse position is needed. It does not move the current
    // row by itself, which is why the rice is made current first.
    emit w.cat.itemsView()->doubleClicked(w.cat.items()->index(1, 0));
    QVERIFY(script.done());
    QCOMPARE(label, QStringLiteral("Наименование товара"));
    QCOMPARE(w.cat.currentId(), f.rice);
    // The list was reloaded with the new name, and the item keeps its place: Рис круглый still
    // sorts after Гречка.
    QCOMPARE(w.cat.items()->index(1, 0).data().toString(), QStringLiteral("Рис круглый"));
    f.s.Rollback(); // committed after the editor: what follows cannot take it back
    QCOMPARE(catalogue::ReadItem(f.s, f.rice).name, QStringLiteral("Рис круглый"));
    // browse mode: "Ok!" only closes
    press(&w.cat, "ok");
    QVERIFY(!w.cat.isVisible());
    QVERIFY(!w.cat.selected());
    QVERIFY(script.unexpected.isEmpty());
}

// Kind 0 is goods and 1 is services. Each is saved and cancelled, because the two kinds differ in
// what a save writes and a cancel must leave nothing in either case.
void TestCatalogueWindows::addSavedOrCancelled_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("save");
    QTest::newRow("goods saved") << 0 << true;
    QTest::newRow("goods cancelled") << 0 << false;
    QTest::newRow("service saved") << 1 << true;
    QTest::newRow("service cancelled") << 1 << false;
}

void TestCatalogueWindows::addSavedOrCancelled()
{
    QFETCH(int, kind);
    QFETCH(bool, save);
    Fixture f;
    QVERIFY(f.ok);
    Win w(f.s);
    w.cat.setKind(kind);
    w.cat.setMode(VyborT_G::Browse);
    w.cat.show();
    // The group is noted before adding, because the new item must land in the one that is current:
    // the service group for services, the first goods group otherwise.
    const double group = w.cat.currentGroupId();
    QCOMPARE(group, kind == 1 ? f.repair : f.krupy);
    const int items = count(f.s, QStringLiteral("select count(*) from tovar"));
    const int cards = count(f.s, QStringLiteral("select count(*) from obrt"));

    // "No" adds nothing
    f.ui.expectQuestion(QStringLiteral("Добавить новую запись в Справочник\r"), false);
    press(&w.cat, "addItem");
    QCOMPARE(count(f.s, QStringLiteral("select count(*) from tovar")), items);

    ModalScript script;
    // A new item opens with an empty name, the unit "шт." and the current group already filled in.
    // The captions follow the kind, not the item, which has no name yet.
    script.then<tt_pod>([&](tt_pod* e) {
        QCOMPARE(e->nameEdit()->text(), QString());
        QCOMPARE(e->edizmEdit()->text(), QStringLiteral("шт."));
        QCOMPARE(e->groupEdit()->text(), kind == 1 ? QStringLiteral("Ремонт") : QStringLiteral("Крупы"));
        QCOMPARE(e->nameEdit()->accessibleName(), kind == 1 ? QStringLiteral("Наименование услуги") : QStringLiteral("Наименование товара"));
        e->nameEdit()->setText(QStringLiteral("Новинка"));
        // Typed with a decimal comma, as the user would; it must arrive in the table as 12.5.
        e->cenarEdit()->setText(QStringLiteral("12,5"));
        press(e, save ? "ok" : "cancel");
    });
    f.ui.expectQuestion(QStringLiteral("Добавить новую запись в Справочник"), true);
    press(&w.cat, "addItem");
    QVERIFY(script.done());
    QVERIFY(f.ui.scriptDone());
    f.s.Rollback(); // the window committed its work
    // a cancelled editor leaves no nameless row behind
    QCOMPARE(count(f.s, QStringLiteral("select count(*) from tovar")), items + (save ? 1 : 0));
    // Row 0 is left out of the search for nameless rows, so a match could only come from an
    // abandoned addition.
    QCOMPARE(count(f.s, QStringLiteral("select count(*) from tovar where id <> 0 and trim(name) = ''")), 0);
    // Only a saved service adds a card. Saved goods add a row to tovar but none to obrt, and a
    // cancelled service leaves no card either.
    QCOMPARE(count(f.s, QStringLiteral("select count(*) from obrt")), cards + (save && kind == 1 ? 1 : 0));
    if (save) {
        // The id was assigned during the addition, so the row is found by the name typed into the
        // editor; the list's current item is then compared with that id.
        db::Query q = f.s.exec(QStringLiteral("select id, idgruppa, edizm, usl, cenar from tovar where name = ?"),
                               {QStringLiteral("Новинка")});
        QVERIFY(q.next());
        const double id = db::Num(q.value(0));
        QCOMPARE(db::Num(q.value(1)), group);
        QCOMPARE(db::Text(q.value(2)), QStringLiteral("шт."));
        QCOMPARE(db::Num(q.value(3)), double(kind));
        QCOMPARE(db::Num(q.value(4)), 12.5);
        QCOMPARE(w.cat.currentId(), id); // the list stands on the new item
        // Exactly one card with idoper and ttype both -1 must belong to the new service. A second
        // one would mean the card was created twice on the way through the editor.
        if (kind == 1)
            QCOMPARE(count(f.s, QStringLiteral("select count(*) from obrt where idtovar = ? and idoper = -1 and ttype = -1"), {id}), 1);
    }
    QVERIFY(script.unexpected.isEmpty());
    w.cat.reject();
}

void TestCatalogueWindows::copyShortensAndCancels()
{
    Fixture f;
    QVERIFY(f.ok);
    // As long as the copy's name may be. The copy must drop 6 of these 100 letters to make room
    // for the 6 characters of #КОПИЯ: 94 + 6 = 100.
    const QString longName = QString(100, QChar(u'Г'));
    f.s.exec(QStringLiteral("update tovar set name = ?, name2 = ? where id = ?"), {longName, longName, f.buckwheat});
    f.s.PCommit();
    Win w(f.s);
    w.cat.setMode(VyborT_G::Browse);
    w.cat.setPositionId(f.buckwheat);
    w.cat.show();
    QCOMPARE(w.cat.currentId(), f.buckwheat);
    const int items = count(f.s, QStringLiteral("select count(*) from tovar"));
    // The cancelled pass goes first, so both passes can be compared with the same starting count:
    // items after the cancel, items + 1 after the save. Each pass has a fresh script, so an unused
    // step cannot leak into the next.
    for (const bool save : {false, true}) {
        ModalScript script;
        script.then<tt_pod>([&](tt_pod* e) {
            // the copy's name fits the column with its mark
            QCOMPARE(e->nameEdit()->text(), QString(94, QChar(u'Г')) + QStringLiteral("#КОПИЯ"));
            // The main code is carried over to the copy, while kod5 starts empty.
            QCOMPARE(e->kodEdit()->text(), QStringLiteral("4600000000017"));
            QCOMPARE(e->kod5Edit()->text(), QString());
            press(e, save ? "ok" : "cancel");
        });
        // the copy has the original's code: the duplicates window tells so
        if (save) script.press<dubl_tovar>("ok");
        f.ui.expectQuestion(QStringLiteral("Копировать запись ?"), true);
        // The original is selected again in each pass, since the previous pass may have left the
        // list on another row. Its full name cannot match the copy, whose name ends with the mark.
        selectRow(w.cat.itemsView(), rowOf(w.cat.items(), 0, longName));
        press(&w.cat, "copyItem");
        QVERIFY(script.done());
        QVERIFY(script.unexpected.isEmpty());
        QCOMPARE(count(f.s, QStringLiteral("select count(*) from tovar")), items + (save ? 1 : 0));
    }
    // Counts the marked names in the table itself: one from the saved pass and none left by the
    // cancelled one. The trim keeps trailing blanks from hiding the mark at the end.
    QCOMPARE(count(f.s, QStringLiteral("select count(*) from tovar where trim(name) like '%#КОПИЯ'")), 1);
    // "No" copies nothing
    f.ui.expectQuestion(QStringLiteral("Копировать запись ?"), false);
    press(&w.cat, "copyItem");
    QCOMPARE(count(f.s, QStringLiteral("select count(*) from tovar")), items + 1);
    w.cat.reject();
}

// Answering "Yes" is not enough to delete: an item that operation cards refer to stays, and the
// user gets a warning. The rice, which has no card, shows the path that does delete.
void TestCatalogueWindows::deleteRefusedWhileReferenced()
{
    Fixture f;
    QVERIFY(f.ok);
    Win w(f.s);
    w.cat.setMode(VyborT_G::Browse);
    w.cat.show();
    // the buckwheat has a stock card
    selectRow(w.cat.itemsView(), rowOf(w.cat.items(), 0, QStringLiteral("Гречка")));
    f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
    press(&w.cat, "deleteItem");
    QCOMPARE(f.ui.texts(QStringLiteral("warning")),
             QStringList{QStringLiteral("Удаление невозможно, имеются ссылки в карточках операций")});
    QVERIFY(catalogue::ReadItem(f.s, f.buckwheat).found);
    // "No" keeps the rice, "Yes" deletes it
    selectRow(w.cat.itemsView(), rowOf(w.cat.items(), 0, QStringLiteral("Рис")));
    f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), false);
    press(&w.cat, "deleteItem");
    QVERIFY(catalogue::ReadItem(f.s, f.rice).found);
    // The rice is not selected again: declining the question left the list where it was.
    f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
    press(&w.cat, "deleteItem");
    // The deletion must already be committed, so the rollback cannot bring the rice back.
    f.s.Rollback();
    QVERIFY(!catalogue::ReadItem(f.s, f.rice).found);
    QCOMPARE(column(w.cat.items(), 0), QStringList{QStringLiteral("Гречка")});
    w.cat.reject();
    // a service is never deleted: its service card refers to it
    w.cat.setKind(catalogue::Services);
    w.cat.setMode(VyborT_G::Browse);
    w.cat.show();
    // Forgets the buckwheat's warning, so that the count of 1 below belongs to the service.
    f.ui.clear();
    f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
    // No row is selected first, because the shop has one service and the list stands on it.
    press(&w.cat, "deleteItem");
    QCOMPARE(f.ui.texts(QStringLiteral("warning")).size(), 1);
    QVERIFY(catalogue::ReadItem(f.s, f.service).found);
    w.cat.reject();
}

void TestCatalogueWindows::readOnlyLevelsOnlyLook()
{
    Fixture f;
    QVERIFY(f.ok);
    Win w(f.s);
    // Set after the windows exist, so this works only if they look at the level when they are
    // shown or used, not when they are built. A window that cached it in its constructor would
    // fail here.
    login::state().level = 4;
    w.cat.setMode(VyborT_G::Browse);
    w.cat.show();
    for (const char* b : {"addItem", "copyItem", "editItem", "deleteItem"})
        QVERIFY2(ModalScript::button(&w.cat, b)->isHidden(), b);
    // neither the double click nor a call reaches the editor or a question
    ModalScript script;
    emit w.cat.itemsView()->doubleClicked(w.cat.items()->index(0, 0));
    // Called directly, because hiding the buttons closes only one way in: the methods must check
    // the level themselves. Nothing is scripted, so an editor or a question would show up in one
    // of the two checks that follow.
    w.cat.add();
    w.cat.copy();
    w.cat.edit();
    w.cat.deleteItem();
    QVERIFY(script.unexpected.isEmpty());
    QVERIFY(f.ui.messages.isEmpty());
    w.cat.reject();
    // selection works as for everyone
    w.cat.setMode(VyborT_G::Selection);
    w.cat.show();
    emit w.cat.itemsView()->doubleClicked(w.cat.items()->index(0, 0));
    // The same double click that did nothing in browse mode chooses the item here: looking items
    // up is not restricted by the level.
    QVERIFY(w.cat.selected());
    QCOMPARE(w.cat.id(), f.buckwheat);

    // the editor reached anyway writes nothing
    w.ed.setItem(f.rice);
    w.ed.show();
    // A changed price is typed so that a write would be noticed. The editor closes on "ok" as
    // usual, but saved() stays false and the table keeps 60.
    w.ed.cenarEdit()->setText(QStringLiteral("999"));
    press(&w.ed, "ok");
    QVERIFY(!w.ed.isVisible());
    QVERIFY(!w.ed.saved());
    QCOMPARE(catalogue::ReadItem(f.s, f.rice).cenar, 60.0);
    // and the small directories and the history hide their writes
    w.dir.setTable(QStringLiteral("sklad"));
    w.dir.show();
    for (const char* b : {"addRow", "editRow", "deleteRow"}) QVERIFY2(ModalScript::button(&w.dir, b)->isHidden(), b);
    // Called past its hidden button, as with the catalogue. No name entry is scripted, so the
    // final check of the script would catch one that opened.
    w.dir.add();
    w.dir.reject();
    w.hist.setItem(f.rice);
    w.hist.show();
    QVERIFY(ModalScript::button(&w.hist, "deleteRow")->isHidden());
    w.hist.reject();
    w.rev.show();
    QVERIFY(ModalScript::button(&w.rev, "editItem")->isHidden());
    w.rev.edit();
    w.rev.reject();
    QVERIFY(script.unexpected.isEmpty());
    QVERIFY(f.ui.messages.isEmpty());
}

// Takes one item through the whole editor: captions, group pick, price with VAT, duplicates
// notice, save, cancel, refused input, and then the hooks for barcodes.
void TestCatalogueWindows::editorFieldsAndSave()
{
    Fixture f;
    QVERIFY(f.ok);
    Win w(f.s);
    w.ed.setItem(f.rice);
    // The rice is goods but is opened with the services kind: the captions follow the kind the
    // caller sets, not the item's own.
    w.ed.setKind(catalogue::Services);
    w.ed.show();
    QCOMPARE(w.ed.nameEdit()->accessibleName(), QStringLiteral("Наименование услуги"));
    QCOMPARE(w.ed.kodEdit()->accessibleName(), QStringLiteral("Код услуги"));
    QCOMPARE(w.ed.groupEdit()->accessibleName(), QStringLiteral("Группа услуг"));
    QCOMPARE(w.ed.focusWidget(), static_cast<QWidget*>(w.ed.nameEdit()));
    // With no VAT rate the price with VAT is the price itself.
    QCOMPARE(w.ed.priceVatEdit()->text(), QStringLiteral("60,00"));
    QVERIFY(w.ed.findChild<QRadioButton*>(QStringLiteral("listed"))->isChecked());
    // the barcode buttons wait for the barcode windows
    QVERIFY(!ModalScript::button(&w.ed, "readScanner")->isEnabled());
    QVERIFY(!ModalScript::button(&w.ed, "generateEan13")->isEnabled());
    // The unlock button belongs to items that have an external code, and the rice has none.
    QVERIFY(ModalScript::button(&w.ed, "unlockExternal")->isHidden());

    // the group comes from the directory in selection mode, with the editor's kind
    ModalScript script;
    // The directory receives the editor's kind, so its list holds group 0 and the service group
    // but no goods groups. Row 1 is therefore "Ремонт".
    script.then<gruppa>([&](gruppa* g) {
        QCOMPARE(g->mode(), gruppa::Selection);
        QCOMPARE(g->kind(), 1);
        QCOMPARE(g->windowTitle(), QStringLiteral("Группа"));
        QCOMPARE(column(g->model(), 0), (QStringList{QString(), QStringLiteral("Ремонт")}));
        selectRow(g->view(), 1);
        QTest::keyClick(g->view(), Qt::Key_Return);
    });
    press(&w.ed, "pickGroup");
    QVERIFY(script.done());
    QCOMPARE(w.ed.groupEdit()->text(), QStringLiteral("Ремонт"));

    // price with VAT follows the fields; an apostrophe goes; the price change is recorded
    w.ed.stndsEdit()->setText(QStringLiteral("20"));
    // Recalculated as the fields change, before anything is saved: 70 plus 20% is 84,00.
    w.ed.cenarEdit()->setText(QStringLiteral("70"));
    QCOMPARE(w.ed.priceVatEdit()->text(), QStringLiteral("84,00"));
    w.ed.nameEdit()->setText(QStringLiteral("Рис 'Басмати'"));
    w.ed.kodEdit()->setText(QStringLiteral("4600000000017")); // the buckwheat's code
    w.ed.findChild<QRadioButton*>(QStringLiteral("notListed"))->setChecked(true);
    QStringList dupNames;
    // The notice lists the buckwheat but not the rice being saved: an item is not a duplicate of
    // itself. It only informs, so the save goes through once it is closed.
    script.then<dubl_tovar>([&](dubl_tovar* d) {
        dupNames = column(d->model(), 0);
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("notice"))->text().startsWith(QStringLiteral("Внимание ! Обнаружены товары")));
        press(d, "ok");
    });
    press(&w.ed, "ok");
    QVERIFY(script.done());
    QCOMPARE(dupNames, QStringList{QStringLiteral("Гречка")});
    QVERIFY(!w.ed.isVisible());
    QVERIFY(w.ed.saved());
    // Both apostrophes are dropped and the rest is kept, in the field as well as in the table read
    // below.
    QCOMPARE(w.ed.nameEdit()->text(), QStringLiteral("Рис Басмати"));
    QCOMPARE(f.ui.texts(QStringLiteral("information")),
             QStringList{QStringLiteral("Зафиксировано изменение цены реализации либо ставки НДС")});
    const catalogue::Item it = catalogue::ReadItem(f.s, f.rice);
    QCOMPARE(it.name, QStringLiteral("Рис Басмати"));
    QCOMPARE(it.idgruppa, f.repair);
    QCOMPARE(it.cenar, 70.0);
    QCOMPARE(it.stnds, 20.0);
    QCOMPARE(it.price, 1);
    QCOMPARE(it.atolok, QStringLiteral("1"));
    // The price and the rate changed together, yet that makes one history row and one message,
    // because a single save records both.
    QCOMPARE(count(f.s, QStringLiteral("select count(*) from cenar where idtovar = ?"), {f.rice}), 1);
    QCOMPARE(w.ed.kind(), 0); // closing resets the kind

    // "Отменить" writes nothing
    f.ui.clear();
    w.ed.setItem(f.rice);
    w.ed.show();
    // The price in the table is 70 by now, so a cancel that wrote something would show as 1.
    w.ed.cenarEdit()->setText(QStringLiteral("1"));
    press(&w.ed, "cancel");
    QVERIFY(!w.ed.saved());
    QCOMPARE(catalogue::ReadItem(f.s, f.rice).cenar, 70.0);
    // a price that is not a number keeps the editor open on its field
    w.ed.show();
    // A lone minus is not a number, so "ok" neither saves nor closes. It does so without a message
    // box, as the check after the reject confirms.
    w.ed.cenarEdit()->setText(QStringLiteral("-"));
    press(&w.ed, "ok");
    QVERIFY(w.ed.isVisible());
    w.ed.reject();
    QVERIFY(script.unexpected.isEmpty());
    QVERIFY(f.ui.messages.isEmpty());

    // the barcode windows plug in through hooks
    w.ed.generateEan13 = [] { return QStringLiteral("2000000000015"); };
    QString drawn;
    w.ed.drawBarcode = [&](QLabel*, const QString& code) { drawn = code; };
    w.ed.setItem(f.rice);
    w.ed.show();
    press(&w.ed, "generateEan13");
    QCOMPARE(w.ed.kodEdit()->text(), QStringLiteral("2000000000015"));
    QCOMPARE(drawn, QStringLiteral("2000000000015"));
    w.ed.reject();
    // or a panel of their own takes the place of the picture and its buttons
    auto* panel = new QLabel(QStringLiteral("панель"));
    // The panel is created without a parent. Handing it over makes it a child of the editor, as
    // the window() check shows, so the editor deletes it and the test must not.
    panel->setObjectName(QStringLiteral("panel"));
    QList<bool> restrictedShowings;
    // Called once per showing with the restricted flag. The list must hold exactly one true, so a
    // second call for the same showing would fail.
    w.ed.prepared = [&](bool restricted) { restrictedShowings << restricted; };
    w.ed.setBarcodePanel(panel);
    w.ed.setItem(f.rice);
    w.ed.setRestricted(true);
    w.ed.show();
    QCOMPARE(panel->window(), static_cast<QWidget*>(&w.ed));
    QVERIFY(panel->isVisible());
    QVERIFY(!w.ed.barcodePicture()->isVisible());
    QVERIFY(!ModalScript::button(&w.ed, "generateEan13")->isVisible());
    QCOMPARE(restrictedShowings, QList<bool>{true});
    w.ed.reject();
}

// Restricted editing leaves the price, the VAT rate and the additional codes open and locks what
// identifies the item. The external code has a lock of its own, which the user must lift by
// answering a question.
void TestCatalogueWindows::editorRestrictedAndExternalCode()
{
    Fixture f;
    QVERIFY(f.ok);
    Win w(f.s);
    w.ed.setItem(f.greenTea);
    w.ed.setRestricted(true);
    w.ed.show();
    for (QWidget* x : std::initializer_list<QWidget*>{w.ed.nameEdit(), w.ed.kodEdit(), w.ed.edizmEdit(), w.ed.groupEdit(),
                                                      ModalScript::button(&w.ed, "pickGroup"),
                                                      w.ed.findChild<QRadioButton*>(QStringLiteral("listed"))})
        QVERIFY2(!x->isEnabled(), qPrintable(x->objectName()));
    for (QWidget* x : std::initializer_list<QWidget*>{w.ed.cenarEdit(), w.ed.stndsEdit(), w.ed.kod5Edit(), w.ed.atolkodEdit()})
        QVERIFY2(x->isEnabled(), qPrintable(x->objectName()));
    // The name field, where focus normally starts, is disabled here, so focus goes to the price.
    QCOMPARE(w.ed.focusWidget(), static_cast<QWidget*>(w.ed.cenarEdit()));
    // the external code is opened on request only
    QVERIFY(w.ed.atolkodEdit()->isReadOnly());
    f.ui.expectQuestion(QStringLiteral("Разрешить редактирование внешнего кода ?"), false);
    press(&w.ed, "unlockExternal");
    QVERIFY(w.ed.atolkodEdit()->isReadOnly());
    f.ui.expectQuestion(QStringLiteral("Изменение кода необходимо проводить внимательно"), true);
    // Pressed a second time after the refusal: a "No" keeps the field locked but leaves the button
    // working.
    press(&w.ed, "unlockExternal");
    QVERIFY(!w.ed.atolkodEdit()->isReadOnly());
    QCOMPARE(f.ui.texts(QStringLiteral("information")),
             QStringList{QStringLiteral("Внешний код товара открыт для редактирования !\rБудьте внимательный")});
    w.ed.atolkodEdit()->setText(QStringLiteral("A2"));
    press(&w.ed, "ok");
    QCOMPARE(catalogue::ReadItem(f.s, f.greenTea).atolkod, QStringLiteral("A2"));
    // the external code alone is no change for the registers' mark
    QCOMPARE(catalogue::ReadItem(f.s, f.greenTea).atolok, QString());
    // The restriction holds for one showing. Closing drops it, which is why the next item has an
    // editable name without another call.
    QVERIFY(!w.ed.restricted());
    // an item without an external code has it editable, without the button
    w.ed.setItem(f.rice);
    w.ed.show();
    QVERIFY(!w.ed.atolkodEdit()->isReadOnly());
    QVERIFY(ModalScript::button(&w.ed, "unlockExternal")->isHidden());
    QVERIFY(w.ed.nameEdit()->isEnabled());
    w.ed.reject();
}

void TestCatalogueWindows::priceHistoryWindow()
{
    Fixture f;
    QVERIFY(f.ok);
    catalogue::Item it = catalogue::ReadItem(f.s, f.buckwheat);
    // The price goes from 80 to 90 and the rate from 10 to 0 in the same save, which gives one
    // history row. The other values repeat the item's own, so nothing else changes.
    catalogue::ItemInput in{it.name, it.kod, it.kod5, it.edizm, it.atolkod, 0, 90, 0, it.idgruppa};
    catalogue::SaveItem(f.s, f.buckwheat, in, catalogue::BaselineOf(it));
    // Read again to give the second save a fresh baseline. It then compares with 90 and rate 0, so
    // only the rate change to 18 is recorded; the old baseline would hold 80 and 10.
    it = catalogue::ReadItem(f.s, f.buckwheat);
    in.stnds = 18;
    catalogue::SaveItem(f.s, f.buckwheat, in, catalogue::BaselineOf(it));
    f.s.PCommit();
    Win w(f.s);
    // opened from the editor's "Цена история"
    w.ed.setItem(f.buckwheat);
    w.ed.show();
    ModalScript script;
    script.then<cenar_histoty>([&](cenar_histoty* h) {
        QCOMPARE(h->windowTitle(), QStringLiteral("Цена реализации история"));
        // One row per save, oldest first. Row 0 runs from 80,00 at 10% to 90,00 with a dash for
        // the zero rate, and row 1 ends at 18%.
        QCOMPARE(h->model()->rowCount(), 2);
        auto* m = h->model();
        QCOMPARE(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("До изменения"));
        QCOMPARE(m->index(0, 0).data().toString(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("80,00"));
        QCOMPARE(m->index(0, 1).data(mainwin::SecondLineRole).toString(), QStringLiteral("ндс=10%"));
        QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("90,00"));
        QCOMPARE(m->index(0, 2).data(mainwin::SecondLineRole).toString(), QStringLiteral("-"));
        QCOMPARE(m->index(1, 2).data(mainwin::SecondLineRole).toString(), QStringLiteral("ндс=18%"));
        selectRow(h->view(), 0);
        // Queued inside the step, just before the press that raises the question.
        f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
        press(h, "deleteRow");
        QCOMPARE(h->model()->rowCount(), 1);
        // The former second row has moved up, which shows that the selected row went and not the
        // other. The model pointer taken earlier still serves, so the history reloads within the
        // same model.
        QCOMPARE(m->index(0, 2).data(mainwin::SecondLineRole).toString(), QStringLiteral("ндс=18%"));
        press(h, "ok");
    });
    press(&w.ed, "priceHistory");
    QVERIFY(script.done());
    press(&w.ed, "cancel");
    // The deletion in the history window stands even though the editor it was opened from was
    // cancelled.
    QCOMPARE(count(f.s, QStringLiteral("select count(*) from cenar where idtovar = ?"), {f.buckwheat}), 1);
}

// The last column names a row that is in use and must survive a delete. An empty value skips that
// check for tables where the shop has no such row.
void TestCatalogueWindows::smallDirectories_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("used");  // a row something refers to
    QTest::newRow("warehouses") << "sklad" << "Склад" << "Главный";
    QTest::newRow("payment kinds") << "oplata" << "Виды оплаты" << "Касса";
    QTest::newRow("ownership") << "sobstv" << "Собственность" << QString();
    QTest::newRow("positions") << "doljnost" << "Должность" << QString();
    QTest::newRow("counterparties") << "post" << "Контрагенты" << QString();
}

void TestCatalogueWindows::smallDirectories()
{
    QFETCH(QString, table);
    QFETCH(QString, caption);
    QFETCH(QString, used);
    Fixture f;
    QVERIFY(f.ok);
    // An operation that refers to a payment kind, so that the payment directory also has a row
    // whose deletion is refused.
    f.s.exec(QStringLiteral("insert into oper (id, ttype, oplata) values (gen_id(deti, 1), 1, 1946)"));
    f.s.PCommit();
    Win w(f.s);
    int changed = 0;
    w.dir.warehousesChanged = [&] { ++changed; };
    // Refuses a table that is not one of its directories. The exec() after it must return at once,
    // since an open modal loop with no scripted step would hold up the test.
    QVERIFY(!w.dir.setTable(QStringLiteral("tovar")));
    QCOMPARE(w.dir.exec(), int(QDialog::Rejected)); // an unknown table never shows
    QVERIFY(w.dir.setTable(table));
    w.dir.setMode(gruppa::Browse);
    w.dir.show();
    QCOMPARE(w.dir.windowTitle(), caption);
    QCOMPARE(w.dir.model()->columnCount(), 1); // no "Раздел" column, for the screen reader neither
    // A table name cannot be bound as a parameter, so it is put into the text. The values come
    // from the data rows above.
    const QString rows = QStringLiteral("select count(*) from %1").arg(table);
    const int before = count(f.s, rows);

    // add: the name entry; cancelled, no row stays
    ModalScript script;
    // the one name-entry dialog, with its caption and buttons
    script.then<vvod_tt_rr>([&](vvod_tt_rr* d) {
        QCOMPARE(d->caption()->text(), QStringLiteral("Наименование"));
        QCOMPARE(ModalScript::button(d, "cancel")->text(), QStringLiteral("Отменить"));
        // The section choice belongs to groups; the other tables use the same entry window without
        // it.
        QVERIFY(d->sectionList()->isHidden());
        d->field()->setText(QStringLiteral("Пробная"));
        press(d, "cancel");
    });
    press(&w.dir, "addRow");
    QCOMPARE(count(f.s, rows), before);
    script.then<vvod_tt_rr>([&](vvod_tt_rr* d) {
        // The blanks around the name are there to be removed: the list must show the name without
        // them.
        d->field()->setText(QStringLiteral("  Новая запись "));
        press(d, "ok");
    });
    press(&w.dir, "addRow");
    QVERIFY(script.done());
    QCOMPARE(count(f.s, rows), before + 1);
    QCOMPARE(w.dir.model()->nameAt(w.dir.view()->currentIndex().row()), QStringLiteral("Новая запись"));
    // The hook fires for warehouses and for no other table. It counts 1 after two tries, because
    // the cancelled addition does not notify.
    QCOMPARE(changed, table == QLatin1String("sklad") ? 1 : 0);
    f.s.Rollback();
    QCOMPARE(count(f.s, rows), before + 1);

    if (table != QLatin1String("post")) {
        script.then<vvod_tt_rr>([&](vvod_tt_rr* d) {
            QCOMPARE(d->field()->text(), QStringLiteral("Новая запись"));
            d->field()->setText(QStringLiteral("Переименована"));
            press(d, "ok");
        });
        press(&w.dir, "editRow");
        QVERIFY(script.done());
        QCOMPARE(w.dir.model()->nameAt(w.dir.view()->currentIndex().row()), QStringLiteral("Переименована"));
    } else {
        // the counterparty card comes with the counterparty directory
        QVERIFY(!ModalScript::button(&w.dir, "editRow")->isEnabled());
        double edited = 0;
        w.dir.editCounterparty = [&](double id) { edited = id; };
        // Called directly because its button is disabled. For this table edit() opens no name
        // entry but passes the current id to the hook.
        w.dir.edit();
        QCOMPARE(edited, w.dir.currentId());
    }

    // the filter reloads as it is typed
    w.dir.filterEdit()->setText(QStringLiteral("ЕНОВ"));
    QCOMPARE(w.dir.model()->rowCount(), table == QLatin1String("post") ? 0 : 1);
    w.dir.filterEdit()->clear();

    if (!used.isEmpty()) {
        selectRow(w.dir.view(), rowOf(w.dir.model(), 0, used));
        // No question is scripted before this refusal, while in the catalogue the user answers
        // "Yes" first and is refused after that.
        press(&w.dir, "deleteRow");
        QCOMPARE(f.ui.texts(QStringLiteral("warning")),
                 QStringList{QStringLiteral("Удаление невозможно, есть ссылки на данную запись")});
    }
    const int all = count(f.s, rows);
    selectRow(w.dir.view(), w.dir.model()->rowCount() - 1);
    // Taken before the deletion, so the check can ask for this very row: a lower count alone would
    // not tell which one went.
    const double last = w.dir.currentId();
    f.ui.expectQuestion(QStringLiteral("Удалить запись"), true);
    press(&w.dir, "deleteRow");
    QCOMPARE(count(f.s, rows), all - 1);
    QVERIFY(!f.s.scalar(QStringLiteral("select id from %1 where id = ?").arg(table), {last}).isValid());

    // row 0 (where there is one) is neither edited nor deleted
    if (w.dir.model()->rowCount() > 0 && w.dir.model()->idAt(0) == 0) {
        selectRow(w.dir.view(), 0);
        w.dir.edit();
        // Both calls go past the buttons with nothing scripted, so an entry window would be
        // reported as unexpected, and the unchanged count shows that nothing was deleted.
        w.dir.deleteRow();
        QCOMPARE(count(f.s, rows), all - 1);
    }
    // browse mode: "Ok !" closes without a pick
    press(&w.dir, "ok");
    QVERIFY(!w.dir.isVisible());
    QVERIFY(!w.dir.selected());
    QVERIFY(script.unexpected.isEmpty());
}

// The same directory window with the two tables that differ from the small ones: groups, which
// carry a section column and a kind, and sections, whose names are stored in capitals.
void TestCatalogueWindows::groupsWithTheNameEntry()
{
    Fixture f;
    QVERIFY(f.ok);
    Win w(f.s);
    w.dir.setTable(QStringLiteral("gruppat"));
    w.dir.setKind(catalogue::Goods);
    w.dir.setPositionId(f.tea);
    w.dir.show();
    QCOMPARE(w.dir.windowTitle(), QStringLiteral("Группа"));
    QVERIFY(!w.dir.view()->isColumnHidden(catalogue::DirectoryModel::ColSection));
    // Group 0 comes first with an empty name, and the service group is missing because the kind is
    // goods.
    QCOMPARE(column(w.dir.model(), 0), (QStringList{QString(), QStringLiteral("Крупы"), QStringLiteral("Чай")}));
    QCOMPARE(column(w.dir.model(), 1), (QStringList{QString(), QStringLiteral("БАКАЛЕЯ"), QString()}));
    QCOMPARE(w.dir.currentId(), f.tea);
    const int groups = count(f.s, QStringLiteral("select count(*) from gruppat"));

    ModalScript script;
    script.then<vvod_tt_rr>([&](vvod_tt_rr* d) {
        QCOMPARE(d->caption()->text(), QStringLiteral("Наименование Группа"));
        d->field()->setText(QStringLiteral("Отменённая"));
        press(d, "cancel");
    });
    press(&w.dir, "addRow");
    QCOMPARE(count(f.s, QStringLiteral("select count(*) from gruppat")), groups);
    // After a cancelled addition the list returns to the group it stood on.
    QCOMPARE(w.dir.currentId(), f.tea);
    script.then<vvod_tt_rr>([&](vvod_tt_rr* d) {
        d->field()->setText(QStringLiteral("Сахар"));
        // The section is found by its displayed text, so the test does not depend on its place in
        // the list.
        d->sectionList()->setCurrentIndex(d->sectionList()->findText(QStringLiteral("БАКАЛЕЯ")));
        press(d, "ok");
    });
    press(&w.dir, "addRow");
    QVERIFY(script.done());
    QCOMPARE(count(f.s, QStringLiteral("select count(*) from gruppat")), groups + 1);
    const int row = w.dir.view()->currentIndex().row();
    QCOMPARE(w.dir.model()->nameAt(row), QStringLiteral("Сахар"));
    QCOMPARE(w.dir.model()->index(row, 1).data().toString(), QStringLiteral("БАКАЛЕЯ"));
    // group with items: refused
    selectRow(w.dir.view(), rowOf(w.dir.model(), 0, QStringLiteral("Крупы")));
    press(&w.dir, "deleteRow");
    QCOMPARE(f.ui.texts(QStringLiteral("warning")).size(), 1);
    // selection by Enter, positioned by name; closing resets the kind
    w.dir.reject();
    w.dir.setKind(catalogue::Both);
    // The id is cleared so that the name alone decides the position. The name is given in lower
    // case and must still find Сахар.
    w.dir.setPositionId(0);
    w.dir.setPositionName(QStringLiteral("сахар"));
    w.dir.show();
    // Group 0, Крупы, Чай, Сахар and Ремонт; the cancelled addition is not among them.
    QCOMPARE(w.dir.model()->rowCount(), 5); // both kinds: the service group too
    QTest::keyClick(w.dir.view(), Qt::Key_Return);
    QVERIFY(w.dir.selected());
    QCOMPARE(w.dir.name(), QStringLiteral("Сахар"));
    QCOMPARE(w.dir.kind(), 0);
    // sections
    w.dir.setTable(QStringLiteral("razdel"));
    // Clears the name used for the groups, which would mean nothing in the list of sections.
    w.dir.setPositionName({});
    w.dir.show();
    QCOMPARE(w.dir.windowTitle(), QStringLiteral("Раздел"));
    selectRow(w.dir.view(), rowOf(w.dir.model(), 0, QStringLiteral("БАКАЛЕЯ")));
    press(&w.dir, "deleteRow");
    // The count runs on from the refused group: one warning from there and one for this section.
    QCOMPARE(f.ui.texts(QStringLiteral("warning")).size(), 2);
    script.then<vvod_tt_rr>([&](vvod_tt_rr* d) {
        QCOMPARE(d->caption()->text(), QStringLiteral("Наименование Раздел"));
        d->field()->setText(QStringLiteral("Сладости"));
        press(d, "ok");
    });
    press(&w.dir, "addRow");
    // Typed as Сладости and shown in capitals, like the section made by the fixture.
    QCOMPARE(w.dir.model()->nameAt(w.dir.view()->currentIndex().row()), QStringLiteral("СЛАДОСТИ"));
    w.dir.reject();
    QVERIFY(script.unexpected.isEmpty());
}

void TestCatalogueWindows::filterDialogWritesTheSharedState()
{
    Fixture f;
    QVERIFY(f.ok);
    Win w(f.s);
    // A reference to the shared object itself, so the checks below see what the dialog writes
    // without fetching it again. The dialog also takes its kind and its visible fields from here,
    // so they are set before it is shown.
    warehouse::GoodsFilter& gf = warehouse::goodsFilter();
    gf.visible.counterparty = false;
    gf.visible.dates = false;
    gf.kind = catalogue::Both;
    w.filt.show();
    for (const char* hidden : {"counterparty", "postPick"})
        QVERIFY2(w.filt.findChild<QLineEdit*>(QString::fromLatin1(hidden))->isHidden(), hidden);
    QVERIFY(w.filt.findChild<QGroupBox*>(QStringLiteral("dates"))->isHidden());
    QVERIFY(!w.filt.ownershipEdit()->isHidden());
    QVERIFY(!w.filt.codeEdit()->isHidden());
    QPushButton* barcode = ModalScript::button(&w.filt, "barcodeSearch");
    QVERIFY(!barcode->isHidden() && !barcode->isEnabled()); // the barcode search comes later
    QVERIFY(!ModalScript::button(&w.filt, "pickPost")->isEnabled());

    // picks are stored at once, with the dialog's kind
    ModalScript script;
    script.then<VyborT_G>([&](VyborT_G* c) {
        QCOMPARE(c->mode(), VyborT_G::Selection);
        // The dialog passes its own kind on to the window it opens: catalogue::Both, set above,
        // has the value 9.
        QCOMPARE(c->kind(), 9);
        QVERIFY(!ModalScript::button(c, "cancel")->isHidden());
        // The rice may lie outside the current group, so the list is widened to all groups before
        // its row is looked up.
        c->allGroupsBox()->setChecked(true);
        selectRow(c->itemsView(), rowOf(c->items(), 0, QStringLiteral("Рис")));
        QTest::keyClick(c->itemsView(), Qt::Key_Return);
    });
    press(&w.filt, "pickItem");
    // Checked while the dialog is still open: a pick reaches the shared filter at once, while the
    // typed fields wait for "ok".
    QCOMPARE(gf.idtovar, f.rice);
    QCOMPARE(w.filt.itemPick()->text(), QStringLiteral("Рис"));
    script.then<gruppa>([&](gruppa* g) {
        QCOMPARE(g->kind(), 9);
        selectRow(g->view(), rowOf(g->model(), 0, QStringLiteral("Крупы")));
        press(g, "ok");
    });
    press(&w.filt, "pickGroup");
    script.then<gruppa>([&](gruppa* g) {
        QCOMPARE(g->windowTitle(), QStringLiteral("Раздел"));
        selectRow(g->view(), rowOf(g->model(), 0, QStringLiteral("БАКАЛЕЯ")));
        press(g, "ok");
    });
    press(&w.filt, "pickSection");
    QVERIFY(script.done());
    QCOMPARE(gf.idgruppa, f.krupy);
    QCOMPARE(gf.idrazdel, f.sec);
    // a cancelled pick keeps what was there; a reset clears it
    script.press<gruppa>("cancel");
    press(&w.filt, "pickGroup");
    QCOMPARE(gf.idgruppa, f.krupy);
    press(&w.filt, "resetSection");
    QCOMPARE(gf.idrazdel, 0.0);
    QVERIFY(w.filt.sectionPick()->text().isEmpty());

    // The blanks around the name are removed on "ok", as the comparison with рис shows.
    w.filt.nameEdit()->setText(QStringLiteral(" рис "));
    w.filt.producerEdit()->setText(QStringLiteral("Алтай"));
    press(&w.filt, "ok");
    QVERIFY(!w.filt.isVisible());
    QCOMPARE(gf.name, QStringLiteral("рис"));
    QCOMPARE(gf.producer, QStringLiteral("Алтай"));
    // Typed texts are wrapped in percent signs and picks appear by name. The section is missing
    // because it was reset, although it had been picked.
    QCOMPARE(w.filt.description(),
             QStringLiteral(" Наименование: %рис% Произв: %Алтай% Наименование: Рис Группа: Крупы"));
    QCOMPARE(gf.kind, 0); // closing resets the kind

    // a new showing shows the state; "Очистить все" clears texts and picks
    gf.visible = {};
    w.filt.show();
    QCOMPARE(w.filt.nameEdit()->text(), QStringLiteral("рис"));
    QCOMPARE(w.filt.groupPick()->text(), QStringLiteral("Крупы"));
    QVERIFY(!w.filt.findChild<QGroupBox*>(QStringLiteral("dates"))->isHidden());
    QVERIFY(!w.filt.counterpartyEdit()->isHidden());
    w.filt.dateOnBox()->setChecked(true);
    w.filt.dateKindBox()->setCurrentIndex(1);
    w.filt.dateFromEdit()->setDate(QDate(2024, 2, 1));
    // The picks are gone from the shared filter immediately, but the typed name is cleared there
    // only by the "ok" that follows.
    press(&w.filt, "clearAll");
    QCOMPARE(gf.idtovar, 0.0);
    QCOMPARE(gf.idgruppa, 0.0);
    press(&w.filt, "ok");
    QCOMPARE(gf.name, QString());
    QVERIFY(!gf.isSet());
    QCOMPARE(w.filt.description(), QString());
    // The date range survives "Очистить все", and isSet() does not count it: the filter reports
    // itself as not set while dateOn is true.
    QVERIFY(gf.dateOn);
    QCOMPARE(gf.dateKind, warehouse::DateRangeKind::WriteOff);
    QCOMPARE(gf.dateFrom, QDate(2024, 2, 1));
    QVERIFY(script.unexpected.isEmpty());
}

void TestCatalogueWindows::revaluation()
{
    Fixture f;
    QVERIFY(f.ok);
    Win w(f.s);
    // No item has such a name, so the list would be empty if the window kept the filter it finds.
    warehouse::goodsFilter().name = QStringLiteral("нечто");
    w.rev.show();
    // the filter is reset on showing: goods and services, by name
    QCOMPARE(column(w.rev.items(), catalogue::RevaluationModel::ColName),
             (QStringList{QStringLiteral("Гречка"), QStringLiteral("Ремонт чайника"), QStringLiteral("Рис"),
                          QStringLiteral("Чай зелёный")}));
    QCOMPARE(w.rev.items()->index(0, catalogue::RevaluationModel::ColName).data(mainwin::SecondLineRole).toString(),
             QStringLiteral("Крупы / БАКАЛЕЯ"));
    QCOMPARE(w.rev.items()->index(0, catalogue::RevaluationModel::ColVat).data().toString(), QStringLiteral("10%"));
    QCOMPARE(w.rev.items()->index(2, catalogue::RevaluationModel::ColVat).data().toString(), QStringLiteral("-"));
    QCOMPARE(w.rev.items()->index(0, catalogue::RevaluationModel::ColPriceVat).data().toString(), QStringLiteral("88,00"));
    QCOMPARE(w.rev.history()->rowCount(), 0);

    // the editor opens restricted with the item's kind; the change shows in the history grid
    ModalScript script;
    // The current item is a service, so the editor gets the service captions. It is restricted,
    // which leaves the price to change but not the name.
    script.then<tt_pod>([&](tt_pod* e) {
        QVERIFY(e->restricted());
        QVERIFY(!e->nameEdit()->isEnabled());
        QCOMPARE(e->nameEdit()->accessibleName(), QStringLiteral("Наименование услуги"));
        e->cenarEdit()->setText(QStringLiteral("550"));
        press(e, "ok");
    });
    selectRow(w.rev.itemsView(), 1);
    QTest::keyClick(w.rev.itemsView(), Qt::Key_Return);
    QVERIFY(script.done());
    // The list was reloaded after the edit and still stands on the service, and the history below
    // it has the new row from 500 to 550.
    QCOMPARE(w.rev.currentId(), f.service);
    QCOMPARE(w.rev.history()->rowCount(), 1);
    QCOMPARE(w.rev.history()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("После изм."));
    // The year has two digits in this grid, whereas the separate history window shows four.
    QCOMPARE(w.rev.history()->index(0, 0).data().toString(), QDate::currentDate().toString(QStringLiteral("dd.MM.yy")));
    QCOMPARE(w.rev.history()->index(0, 1).data().toString(), QStringLiteral("500,00"));
    QCOMPARE(w.rev.history()->index(0, 2).data().toString(), QStringLiteral("550,00"));
    f.s.Rollback();
    QCOMPARE(catalogue::ReadItem(f.s, f.service).cenar, 550.0);
    // the history follows the current item
    selectRow(w.rev.itemsView(), 0);
    QCOMPARE(w.rev.history()->rowCount(), 0);

    // "Фильтр": kind 9, without counterparty, ownership and dates
    script.then<filter_poisk>([&](filter_poisk* d) {
        QCOMPARE(warehouse::goodsFilter().kind, 9);
        QVERIFY(d->counterpartyEdit()->isHidden());
        QVERIFY(d->ownershipEdit()->isHidden());
        QVERIFY(d->findChild<QGroupBox*>(QStringLiteral("dates"))->isHidden());
        // Matches inside a word and regardless of case: чайника and Чай both contain the letters,
        // Гречка and Рис do not.
        d->nameEdit()->setText(QStringLiteral("ча"));
        press(d, "ok");
    });
    press(&w.rev, "filter");
    QVERIFY(script.done());
    QCOMPARE(column(w.rev.items(), 1), (QStringList{QStringLiteral("Ремонт чайника"), QStringLiteral("Чай зелёный")}));
    press(&w.rev, "exit");
    QVERIFY(!w.rev.isVisible());
    QVERIFY(script.unexpected.isEmpty());
    QCOMPARE(f.ui.texts(QStringLiteral("information")),
             QStringList{QStringLiteral("Зафиксировано изменение цены реализации либо ставки НДС")});
}

// Checks the wiring in the main window: which menu entry or button opens which window, in what
// mode and kind, and what state the shared windows are left in afterwards.
void TestCatalogueWindows::mainWindowEntryPoints()
{
    Fixture f;
    QVERIFY(f.ok);
    tskfb main(f.s);
    // The pages come first, because Install takes them to connect the filter and revaluation
    // buttons of the journal and the cards.
    const warehouse::Pages pages = warehouse::InstallPages(main, f.s);
    const Windows w = catalogue::Install(main, f.s, pages);
    QVERIFY(w.catalogue && w.editor && w.directory && w.history && w.duplicates && w.revaluation && w.filter);
    for (const char* a : {"mnuGroups", "mnuSklad", "mnuRazdel", "mnuSobstv", "mnuGoods", "mnuOplata", "mnuServices",
                          "mnuServiceGroups"})
        QVERIFY2(main.findChild<QAction*>(QString::fromLatin1(a))->isEnabled(), a);
    for (const char* b : {"btnSklad", "btnRazdel", "btnGroups", "btnOplata", "btnGoods", "btnServices", "btnServiceGroups"})
        QVERIFY2(main.findChild<QPushButton*>(QString::fromLatin1(b))->isEnabled(), b);
    // the counterparty directory belongs to its own windows
    QVERIFY(!main.findChild<QAction*>(QStringLiteral("mnuKagent"))->isEnabled());

    ModalScript script;
    script.then<VyborT_G>([&](VyborT_G* c) {
        QCOMPARE(c->mode(), VyborT_G::Browse);
        QCOMPARE(c->kind(), 1);
        QVERIFY(ModalScript::button(c, "cancel")->isHidden());
        press(c, "ok");
    });
    // Starts from another page, so that finding the settings page afterwards shows that the menu
    // entry switched to it.
    main.showPage(mainwin::PageJournal);
    main.findChild<QAction*>(QStringLiteral("mnuServices"))->trigger();
    QVERIFY(script.done());
    QCOMPARE(main.currentPage(), int(mainwin::PageSettings));
    // One catalogue window serves both for browsing and for picks. The menu entry must put
    // selection mode back, or the next pick would open without its "Отмена" button.
    QCOMPARE(w.catalogue->mode(), VyborT_G::Selection);
    QVERIFY(!ModalScript::button(w.catalogue, "cancel")->isHidden());

    // One row per button: the table its directory must open with and the kind that separates goods
    // groups from service groups. The other tables use kind 0.
    struct Entry {
        const char* button;
        const char* table;
        int kind;
    };
    for (const Entry& e : {Entry{"btnGroups", "gruppat", 0}, Entry{"btnServiceGroups", "gruppat", 1},
                           Entry{"btnRazdel", "razdel", 0}, Entry{"btnSklad", "sklad", 0}, Entry{"btnOplata", "oplata", 0}}) {
        main.showPage(mainwin::PageJournal);
        script.then<gruppa>([&](gruppa* g) {
            QCOMPARE(g->mode(), gruppa::Browse);
            QCOMPARE(catalogue::DirectoryTable(*g->table()), QString::fromLatin1(e.table));
            QCOMPARE(g->kind(), e.kind);
            press(g, "ok");
        });
        // The step above refers to this loop's entry. That holds because the click runs the window
        // to its end before the loop moves on.
        main.findChild<QPushButton*>(QString::fromLatin1(e.button))->click();
        QVERIFY2(script.done(), e.button);
        QCOMPARE(w.directory->mode(), gruppa::Selection);
        QCOMPARE(main.currentPage(), int(mainwin::PageSettings));
    }
    // ownership opens in the mode the window was left in
    script.then<gruppa>([&](gruppa* g) {
        QCOMPARE(g->mode(), gruppa::Selection);
        QCOMPARE(g->windowTitle(), QStringLiteral("Собственность"));
        press(g, "cancel");
    });
    main.findChild<QAction*>(QStringLiteral("mnuSobstv"))->trigger();
    QVERIFY(script.done());

    // the journal's "Фильтр": goods and services for sales, then the journal runs again
    main.showPage(mainwin::PageJournal);
    // Selected before the buttons are used: with this type the journal's filter covers goods and
    // services, and the revaluation must leave the same type selected.
    pages.journal->selectType(3);
    QVERIFY(pages.journal->filterButton()->isEnabled());
    script.then<filter_poisk>([&](filter_poisk* d) {
        QCOMPARE(warehouse::goodsFilter().kind, 9);
        d->nameEdit()->setText(QStringLiteral("гречка"));
        press(d, "ok");
    });
    pages.journal->filterButton()->click();
    QVERIFY(script.done());
    QCOMPARE(warehouse::goodsFilter().name, QStringLiteral("гречка"));
    // "Переоценка": afterwards the filters are gone and the journal keeps its type
    QVERIFY(pages.journal->revaluationButton()->isEnabled());
    script.press<pereocen>("exit");
    pages.journal->revaluationButton()->click();
    QVERIFY(script.done());
    // The name set through the journal's filter a few steps earlier is gone too: the revaluation
    // works on the same shared filter.
    QVERIFY(!warehouse::goodsFilter().isSet());
    QCOMPARE(pages.journal->typePosition(), 3);
    QVERIFY(!warehouse::goodsFilter().visible.ownership);
    // the goods cards' "Фильтр" filters goods
    QVERIFY(pages.cards->filterButton()->isEnabled());
    script.then<filter_poisk>([&](filter_poisk* d) {
        QCOMPARE(warehouse::goodsFilter().kind, 0);
        d->nameEdit()->setText(QStringLiteral("рис"));
        press(d, "ok");
    });
    pages.cards->filterButton()->click();
    QVERIFY(script.done());
    QCOMPARE(pages.cards->model()->rowCount(), 0); // the rice has no card
    QVERIFY(script.unexpected.isEmpty());
}

// Opens each window with data in it and measures the result: captions fit, fields have names for
// screen readers, controls do not overlap, and nothing sticks out of the window.
void TestCatalogueWindows::windowsLayOutTheirControls()
{
    Fixture f;
    QVERIFY(f.ok);
    Win w(f.s);
    // Names a folder for a picture of each window. When the variable is not set, no pictures are
    // saved and the checks run the same.
    const QString shots = qEnvironmentVariable("TSK_SHOTS");
    // a price change, so that the history grids show their two lines
    const catalogue::Item it = catalogue::ReadItem(f.s, f.buckwheat);
    catalogue::SaveItem(f.s, f.buckwheat, {it.name, it.kod, it.kod5, it.edizm, it.atolkod, 18, 95.5, 0, it.idgruppa},
                        catalogue::BaselineOf(it));
    // Searches by the buckwheat's code and the green tea's external code, so that the duplicates
    // window is measured with rows in it.
    w.dup.setRows(catalogue::FindDuplicates(f.s, 0, QStringLiteral("4600000000017"), QStringLiteral("A1")));
    w.hist.setItem(f.buckwheat);
    w.ed.setItem(f.greenTea);
    w.dir.setTable(QStringLiteral("gruppat"));
    w.cat.setMode(VyborT_G::Browse);
    const QList<QDialog*> windows{&w.cat, &w.ed, &w.dir, &w.hist, &w.dup, &w.rev, &w.filt};
    for (QDialog* d : windows) {
        d->show();
        // Sizes are final only once the window is on screen and its pending layout events have
        // run. Measuring right after show() could read positions from before the layout.
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QCoreApplication::processEvents();
        // the controls the user reads and presses: not those inside grids, lists and spin boxes
        QList<QWidget*> controls;
        for (QWidget* c : d->findChildren<QWidget*>()) {
            // Leaves out controls that are hidden within the window and children that are windows
            // of their own, such as the popup of a combo box.
            if (!c->isVisibleTo(d) || c->window() != d) continue;
            if (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QLabel*>(c) && !qobject_cast<QLineEdit*>(c)
                && !qobject_cast<QComboBox*>(c) && !qobject_cast<QAbstractSpinBox*>(c)
                && !qobject_cast<QAbstractItemView*>(c))
                continue;
            // Walks up the parents to the dialog. The line edit of a spin box lies inside that box
            // by design, so keeping it would make the overlap check fail for every such field.
            bool inner = false;
            for (QWidget* p = c->parentWidget(); p && p != d; p = p->parentWidget())
                inner = inner || qobject_cast<QAbstractItemView*>(p) || qobject_cast<QAbstractSpinBox*>(p)
                        || qobject_cast<QComboBox*>(p);
            if (!inner) controls << c;
        }
        for (QWidget* c : controls) {
            // Class, object name and accessible name, so that a failure points at the control. The
            // button check below allows one pixel of rounding and lets captions of up to three
            // characters sit on narrower buttons.
            const QString what = QString::fromLatin1(d->metaObject()->className()) + QLatin1Char('/')
                                 + c->objectName() + QLatin1Char('/') + c->accessibleName();
            // a button shows its whole caption
            if (auto* b = qobject_cast<QPushButton*>(c))
                QVERIFY2(b->width() >= b->sizeHint().width() - 1 || b->text().size() <= 3, qPrintable(what));
            // Labels that wrap may be narrower than their text, and empty ones have nothing to cut
            // off, so both are passed over.
            if (auto* l = qobject_cast<QLabel*>(c))
                if (!l->wordWrap() && !l->text().isEmpty())
                    QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(what));
            // every field carries a name for screen readers
            if (qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c)
                || qobject_cast<QAbstractItemView*>(c))
                QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(what));
        }
        // nothing lies over anything else
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j) {
                // Controls can sit in different group boxes, each with its own coordinates, so
                // both rectangles are moved into those of the dialog. Neighbours that merely touch
                // pass: a control 10 wide at x = 0 covers 0 to 9 and does not meet one starting at
                // 10.
                const QRect a(controls[i]->mapTo(d, QPoint(0, 0)), controls[i]->size());
                const QRect b(controls[j]->mapTo(d, QPoint(0, 0)), controls[j]->size());
                QVERIFY2(!a.intersects(b), qPrintable(QString::fromLatin1(d->metaObject()->className()) + QLatin1String(": ")
                                                      + controls[i]->objectName() + QLatin1Char('/')
                                                      + controls[i]->accessibleName() + QLatin1String(" over ")
                                                      + controls[j]->objectName() + QLatin1Char('/')
                                                      + controls[j]->accessibleName()));
            }
        QVERIFY(d->rect().contains(d->childrenRect()));
        if (!shots.isEmpty()) d->grab().save(QDir(shots).filePath(d->objectName() + QStringLiteral(".png")));
        // Closes the window before the next one is shown, so that they do not cover each other on
        // screen.
        d->reject();
    }
}

// Supplies main() with the application object the widgets need. The generated moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCatalogueWindows)
#include "test_catalogue_windows.moc"
