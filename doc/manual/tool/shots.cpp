// Takes the manual's pictures of the real windows: the whole program runs on
// a copy of a database in a folder of its own, logs in as a new user would,
// and each window named below is opened through its button or menu item,
// grabbed into <name>.png and closed again. A button that cannot be found, or
// a window that does not open, fails the run, so the pictures never fall
// behind the windows.
//   manual_shots <database file> <output folder>

#include "core/db/session.h"
#include "core/platform/console_platform.h"
#include "core/platform/platform.h"
#include "warehouse/ledger/ledger.h"
#include "core/ui/passw.h"
#include "core/ui/tskfb.h"
#include "dbwarden/UprSluzhb.h"
#include "tests/dbwarden/fake_system.h"
#include "program.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Absolute once main has set it, because main later moves the current folder; save puts every
// picture here.
QString outDir;
// Raised by fail, which lets the run go on, so one run reports all the pictures it could not take.
// main turns any count above zero into exit code 1.
int failures = 0;

void fail(const QString& what)
{
    std::fprintf(stderr, "manual_shots: %s\n", qPrintable(what));
    ++failures;
}

// One pass is not enough after a show or a click: handling one event can post others, such as a
// layout and then a repaint. Five passes let such chains run out before a window is grabbed or
// searched.
void settle()
{
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Lets pending layout and painting finish, then grabs the widget itself rather than the screen, so
// windows lying over it do not matter. The result tells the caller whether the file was written;
// the login step uses it to try again on a later tick.
bool save(QWidget* w, const QString& name)
{
    settle();
    const QImage img = w->grab().toImage();
    const QString file = QDir(outDir).filePath(name + QStringLiteral(".png"));
    if (img.isNull() || !img.save(file)) {
        fail(QStringLiteral("cannot save %1").arg(file));
        return false;
    }
    std::fprintf(stderr, "manual_shots: %s %dx%d\n", qPrintable(name), img.width(), img.height());
    return true;
}

// Returns the first button whose trimmed text equals the caption. isVisibleTo asks whether the
// button would show if its window were shown, so a button of the same caption on a hidden page is
// passed over. That is why callers bring a page to the front before they search it.
QAbstractButton* findButton(QWidget* in, const QString& caption)
{
    for (QAbstractButton* b : in->findChildren<QAbstractButton*>())
        if (b->text().trimmed() == caption.trimmed() && b->isVisibleTo(in->window())) return b;
    return nullptr;
}

// The menu's title must match exactly, while the item's caption is compared trimmed. Only the
// items directly in that menu are looked at, not those of its submenus.
QAction* findAction(QMainWindow& main, const QString& menu, const QString& caption)
{
    for (QAction* m : main.menuBar()->actions()) {
        if (m->text() != menu || !m->menu()) continue;
        for (QAction* a : m->menu()->actions())
            if (a->text().trimmed() == caption.trimmed()) return a;
    }
    return nullptr;
}

// Runs `open`, which shows a modal window, grabs that window once it is up
// and closes it, so that `open` returns.
void shootModal(const QString& name, const std::function<void()>& open)
{
    // A modal window that is already up when the call starts must not be taken for the new one, so
    // both tests below compare against it.
    QWidget* before = QApplication::activeModalWidget();
    bool taken = false;
    auto* poll = new QTimer;
    int ticks = 0;
    // Runs inside the event loop of the modal window that open() shows, since open() does not
    // return until that window closes. It refers to this function's locals, so the timer has to be
    // stopped before the function ends.
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        QWidget* w = QApplication::activeModalWidget();
        if (!taken) {
            if (w && w != before) {
                // Set whatever save returns: a picture that could not be written is already
                // reported there and must not be reported as a window that never opened.
                taken = true;
                save(w, name);
                if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                else w->close();
            } else if (++ticks > 200) {
                // Reached on the 201st tick without a new window, a little over ten seconds at 50
                // ms a tick.
                poll->stop();
                fail(QStringLiteral("no window opened for %1").arg(name));
            }
            return;
        }
        // a window that asks before it closes may still be up
        if (w && w != before) {
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            else w->close();
        }
    });
    // Must start before open(), which blocks while the window is up; started after it, nothing
    // would grab or close the window.
    poll->start(50);
    open();
    poll->stop();
    poll->deleteLater();
    // Also covers an open() that returned before any tick saw a window, for example a click that
    // shows nothing.
    if (!taken) fail(QStringLiteral("no window opened for %1").arg(name));
}

// The click is handed over as the blocking step: it returns only when shootModal has closed the
// window the button opened.
void shootButton(QWidget* page, const QString& caption, const QString& name)
{
    QAbstractButton* b = findButton(page, caption);
    if (!b) {
        fail(QStringLiteral("no button \"%1\" for %2").arg(caption, name));
        return;
    }
    shootModal(name, [b] { b->click(); });
}

// Triggers the action directly, without dropping the menu down, so no popup gets into the picture.
void shootMenu(QMainWindow& main, const QString& menu, const QString& caption, const QString& name)
{
    QAction* a = findAction(main, menu, caption);
    if (!a) {
        fail(QStringLiteral("no menu item \"%1\" for %2").arg(caption, name));
        return;
    }
    shootModal(name, [a] { a->trigger(); });
}

// For buttons that change the page instead of opening a modal window. The page is given time to
// update, so that the next search sees its new state.
void clickButton(QWidget* page, const QString& caption)
{
    if (QAbstractButton* b = findButton(page, caption)) b->click();
    else fail(QStringLiteral("no button \"%1\"").arg(caption));
    settle();
}

// A small shop for the pictures to show: two warehouses, a supplier and a
// buyer, two groups of goods, two receipts into the shop and a sale from it,
// the balances computed as the program computes them.
QString ean13(const QString& twelve)
{
    // The check digit brings the weighted sum up to a multiple of ten, with weights 1 and 3 in
    // turn from the left. For 460700100001 the sum is 5 + 3 * 14 = 47, so the digit is 3 and the
    // code 4607001000013. The outer % 10 turns a 10 into 0 when the sum already ends in 0.
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += (twelve.at(i).digitValue()) * (i % 2 ? 3 : 1);
    return twelve + QString::number((10 - sum % 10) % 10);
}

// Rows are written in the order they refer to each other: warehouses, parties and groups, then the
// operations, then goods with their batches and movements. Operation totals, payments and balances
// come last because they depend on those rows. Returns false only when the database does not open.
bool seedShop(const QString& file)
{
    db::Session s(QStringLiteral("seed"));
    db::ConnectParams p;
    p.database = file;
    if (!s.open(p).ok) return false;
    // All rows take their ids from this one generator, so an id is not repeated between the tables
    // filled here.
    auto id = [&] { return s.GenId(QStringLiteral("deti")); };
    // The table name is put into the statement's text because a bound parameter cannot stand for a
    // table; only literals from this function are passed. The name itself is bound.
    auto named = [&](const char* table, const QString& name) {
        const double n = id();
        s.exec(QStringLiteral("insert into %1 (id, name, name2) values (?, ?, ?)").arg(QString::fromLatin1(table)),
               {n, name, db::UpperTwin(name)});
        return n;
    };
    const double shop = named("sklad", QStringLiteral("Магазин на Садовой"));
    const double store = named("sklad", QStringLiteral("Основной склад"));
    const double supplier = named("post", QStringLiteral("ООО \"Торговый дом Север\""));
    const double buyer = named("post", QStringLiteral("ИП Смирнова А. В."));
    named("post", QStringLiteral("ООО \"Чайная компания\""));
    auto group = [&](const QString& name) {
        const double n = id();
        s.exec(QStringLiteral("insert into gruppat (id, name, name2, idrazdel, usl) values (?, ?, ?, 0, 0)"),
               {n, name, db::UpperTwin(name)});
        return n;
    };
    const double drinks = group(QStringLiteral("Напитки"));
    const double grocery = group(QStringLiteral("Бакалея"));

    // code holds twelve digits and ean13 adds the thirteenth. cost is what the receipt paid for
    // one unit; price is the selling price before VAT, which the sale total adds.
    struct Item { const char* name; const char* code; double group; double cost; double price; double qty; };
    const Item items[] = {
        {"Вода минеральная 0,5 л", "460700100001", drinks, 28.50, 45.00, 48},
        {"Сок яблочный 1 л", "460700100002", drinks, 79.00, 120.00, 24},
        {"Чай черный байховый 100 г", "460700100003", drinks, 96.00, 150.00, 30},
        {"Кофе молотый 250 г", "460700100004", drinks, 265.00, 390.00, 12},
        {"Сахар-песок 1 кг", "460700100005", grocery, 61.00, 85.00, 40},
        {"Крупа гречневая 900 г", "460700100006", grocery, 78.00, 110.00, 36},
        {"Макароны перья 450 г", "460700100007", grocery, 46.00, 70.00, 50},
        {"Соль поваренная 1 кг", "460700100008", grocery, 14.00, 25.00, 20},
    };
    const QDate today = QDate::currentDate();
    // A receipt (ttype 1) brings goods in, so its warehouse goes into idsklad; for the other kind
    // used here, the sale (4), it goes into idsklad2. The unused side is 0. summa starts at 0 and
    // is filled in when the lines have been added up.
    auto oper = [&](int ttype, const QDate& dat, double post, double sklad, const QString& numdok, const QString& note) {
        const double n = id();
        s.exec(QStringLiteral("insert into oper (id, ttype, ttype2, dat, idpost, idsklad, idsklad2, numdok, datdok, note, "
                              "note2, oprix, oplaceno, summa) values (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
               {n, ttype, dat, post, ttype == 1 ? sklad : 0.0, ttype == 1 ? 0.0 : sklad, numdok, dat, note,
                db::UpperTwin(note), ttype == 1 ? 1 : 0});
        return n;
    };
    const double receipt1 = oper(1, today.addDays(-12), supplier, shop, QStringLiteral("125"), QStringLiteral("поставка по договору 14"));
    const double receipt2 = oper(1, today.addDays(-5), supplier, store, QStringLiteral("131"), {});
    const double sale = oper(4, today.addDays(-2), buyer, shop, {}, QStringLiteral("оплата наличными"));
    double sum1 = 0, sum2 = 0, sold = 0;
    QList<double> batches;
    int n = 0;
    for (const Item& it : items) {
        const QString name = QString::fromUtf8(it.name);
        const QString code = ean13(QString::fromLatin1(it.code));
        const double tovar = id();
        s.exec(QStringLiteral("insert into tovar (id, name, name2, usl, idgruppa, kod, kod2, cenar, stnds, edizm, kod5, "
                              "kod52) values (?, ?, ?, 0, ?, ?, ?, ?, 20, ?, ?, ?)"),
               {tovar, name, db::UpperTwin(name), it.group, code, db::UpperTwin(code), it.price, QStringLiteral("шт."),
                QStringLiteral("Россия"), db::UpperTwin(QStringLiteral("Россия"))});
        // Items alternate between the two receipts: the first, third, fifth and seventh go to the
        // shop twelve days ago, the others to the store five days ago.
        const bool second = n++ % 2;
        const double oper1 = second ? receipt2 : receipt1;
        const double sklad = second ? store : shop;
        const QDate dat = second ? today.addDays(-5) : today.addDays(-12);
        // The batch row in obrt records what was received and at what cost; the rows in obrt2
        // record its movements. The id is kept because the receipt's movement, the sale's movement
        // and the balance at the end all refer to it.
        const double batch = id();
        s.exec(QStringLiteral("insert into obrt (id, ttype, idtovar, idoper, kolvo, cena, dat, idpost) "
                              "values (?, 1, ?, ?, ?, ?, ?, ?)"),
               {batch, tovar, oper1, it.qty, it.cost, dat, supplier});
        s.exec(QStringLiteral("insert into obrt2 (id, idobrt, idoper, ttype, idsklad, idsklad2, kolvo, dat) "
                              "values (?, ?, ?, 1, ?, 0, ?, ?)"),
               {id(), batch, oper1, sklad, it.qty, dat});
        (second ? sum2 : sum1) += it.qty * it.cost;
        // Only goods received into the shop are sold, two of each, so the sale takes from batches
        // that lie in its own warehouse and leaves some of each.
        if (!second) {
            const double qty = 2;
            s.exec(QStringLiteral("insert into obrt2 (id, idobrt, idoper, ttype, idsklad, idsklad2, kolvo, dat, cenap, ndsp) "
                                  "values (?, ?, ?, 4, 0, ?, ?, ?, ?, 20)"),
                   {id(), batch, sale, shop, qty, today.addDays(-2), it.price});
            // The price is stored without VAT, so the 20 percent is added here: two bottles of
            // water at 45.00 give 108.00, and the whole sale comes to 840.00.
            sold += qty * it.price * 1.2;
        }
        batches << batch;
    }
    // With the items above, the first receipt totals 8988.00 and the second 8164.00, both at cost.
    s.exec(QStringLiteral("update oper set summa = ? where id = ?"), {sum1, receipt1});
    s.exec(QStringLiteral("update oper set summa = ? where id = ?"), {sum2, receipt2});
    s.exec(QStringLiteral("update oper set summa = ? where id = ?"), {sold, sale});
    // the sale paid at the cash desk, the first receipt from the bank account
    auto pay = [&](double oper1, int ttype, double post, double sum, const char* kind, const QDate& dat) {
        // The payment kind is found by its name in the database copy, so the names passed below
        // must match rows of oplata.
        const double kindId = s.scalar(QStringLiteral("select id from oplata where name = ?"), {QString::fromUtf8(kind)}).toDouble();
        s.exec(QStringLiteral("insert into oboplata (id, dat, ttype, summa, idoper, idpost, oplata, numdoc, datdoc) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {id(), dat, ttype, sum, oper1, post, kindId, QString(), dat});
        // Marks the operation as paid with the same kind as the payment row. The second receipt
        // gets no payment and keeps oplaceno 0.
        s.exec(QStringLiteral("update oper set oplata = ?, oplaceno = 1 where id = ?"), {kindId, oper1});
    };
    pay(sale, 1, buyer, sold, "Касса", today.addDays(-2));
    pay(receipt1, 2, supplier, sum1, "Расчетный счет", today.addDays(-10));
    // Run once for each batch, after both its receipt and its sale have been entered.
    for (double b : batches) warehouse::SetOi(s, b);
    // The program reads this file later through a connection of its own, which sees only committed
    // rows.
    s.PCommit();
    s.close();
    return true;
}

// The pictures of a logged-in program, in the manual's order.
void shootMain(tskfb& main)
{
    // A fixed size keeps the page pictures alike from run to run.
    main.resize(1180, 720);
    const struct { int page; const char* name; } pages[] = {
        {8, "page_cards"}, {9, "page_journal"}, {10, "page_inventory"},
        {11, "page_settings"}, {12, "page_reports"}, {13, "page_exchange"}};
    for (const auto& p : pages) {
        main.showPage(p.page);
        save(&main, QString::fromLatin1(p.name));
    }

    // The page has to be in front before its buttons are searched, because findButton passes over
    // those on a hidden page.
    main.showPage(11);
    QWidget* settings = main.page(11);
    shootButton(settings, QStringLiteral("Справочник Товары"), QStringLiteral("catalogue"));
    shootButton(settings, QStringLiteral("Справочник Склады"), QStringLiteral("warehouses"));
    shootButton(settings, QStringLiteral("Справочник Контрагенты"), QStringLiteral("counterparties"));
    shootButton(settings, QStringLiteral("Справочник Виды оплаты"), QStringLiteral("paykinds"));
    shootButton(settings, QStringLiteral("Настройки организации"), QStringLiteral("organisation"));
    shootMenu(main, QStringLiteral("Настройки"), QStringLiteral("Пользователи"), QStringLiteral("users"));

    // one operation of each kind, opened from the journal as the user does
    // the shop's receipt and sale as they were entered, the other kinds new
    const struct { const char* type; const char* button; const char* name; } ops[] = {
        {"Поступление товара", "Редактировать операцию", "receipt"},
        {"Продажи", "Редактировать операцию", "sale"},
        {"Списание товара", "Добавить операцию", "writeoff"},
        {"Перемещение товара", "Добавить операцию", "transfer"},
        {"Возврат от Покупателя", "Добавить операцию", "return"}};
    for (const auto& o : ops) {
        main.showPage(9);
        // The kind of operation is chosen first; the add or edit button pressed next then works on
        // that kind. Editing needs an operation to open, which is why only the receipt and the
        // sale, both entered by seedShop, use it.
        clickButton(main.page(9), QString::fromUtf8(o.type));
        shootButton(main.page(9), QString::fromUtf8(o.button), QString::fromLatin1(o.name));
    }

    main.showPage(9);
    shootButton(main.page(9), QStringLiteral("Оплата"), QStringLiteral("payments"));

    main.showPage(12);
    const struct { const char* caption; const char* name; } reports[] = {
        {"Движение по складу", "report_movement"}, {"Остатки на дату", "report_stock"},
        {"Отчет по продажам", "report_sales"}, {"Расчеты с Контрагентами", "report_settlements"},
        {"Прайс-лист товаров", "report_pricelist"}};
    for (const auto& r : reports) {
        // Brought to the front again for each report, so the search does not depend on what the
        // previous window left showing.
        main.showPage(12);
        shootButton(main.page(12), QString::fromUtf8(r.caption), QString::fromLatin1(r.name));
    }

    main.showPage(13);
    shootButton(main.page(13), QStringLiteral("Импорт товаров из Excel"), QStringLiteral("import_excel"));
    main.showPage(13);
    shootButton(main.page(13), QStringLiteral("Экспорт товаров в АТОЛ"), QStringLiteral("export_atol"));
}

// The server control program as a workstation with Debian's Firebird server
// shows it: installed, its service running and starting at boot. The
// computer is the scripted one of dbwarden's tests, so that the picture does
// not depend on the machine the build runs on.
void shootWarden()
{
    // Declared before the window that works on it, so it is destroyed after the window.
    testing::FakeComputer pc;
    pc.active = QStringLiteral("active");
    pc.unitFile = QStringLiteral("enabled");
    pc.processes = {QStringLiteral("fbguard"), QStringLiteral("firebird")};
    dbwarden::UprSluzhb w(pc);
    // Not modal, so it needs no polling: it is shown, grabbed and closed in turn.
    w.show();
    settle();
    save(&w, QStringLiteral("dbwarden"));
    w.close();
}

} // namespace

// Works in three stages: a copy of the database in a temporary folder, the shop seeded into it,
// then the real program driven by a timer. Exit codes: 2 for wrong arguments or failed
// preparation, 3 when the main window never comes up, 1 when a picture failed, otherwise the
// program's own code.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: manual_shots <database> <output folder>\n");
        return 2;
    }
    const QString database = QString::fromLocal8Bit(argv[1]);
    // Made absolute before the current folder changes below; a relative "pics" would otherwise end
    // up in the temporary folder, which is deleted at the end.
    outDir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(outDir);

    // a working folder of its own, as a new installation has
    QTemporaryDir work;
    // The DB folder must exist before the copy, since QFile::copy creates no folders.
    if (!work.isValid() || !QDir(work.path()).mkpath(QStringLiteral("DB"))
        || !QFile::copy(database, QDir(work.path()).filePath(QStringLiteral("DB/DB1.FDB")))) {
        std::fprintf(stderr, "manual_shots: cannot prepare a working folder from %s\n", argv[1]);
        return 2;
    }
    // A copy takes over the permissions of its source, so a read-only database file would give a
    // copy that cannot be seeded.
    QFile::setPermissions(QDir(work.path()).filePath(QStringLiteral("DB/DB1.FDB")),
                          QFile::ReadOwner | QFile::WriteOwner);
    QDir::setCurrent(work.path());
    {
        // The database drivers need an application object, and Qt allows one at a time. The block
        // destroys this one before RunProgram starts.
        QCoreApplication seeding(argc, argv);
        if (!seedShop(QDir(work.path()).filePath(QStringLiteral("DB/DB1.FDB")))) {
            std::fprintf(stderr, "manual_shots: cannot fill the shop into the copy of %s\n", argv[1]);
            return 2;
        }
    }

    platform::ConsolePlatform desktop(true); // closing a window that asks whether to drop its work drops it: the database is a throwaway copy
    const int rc = RunProgram(argc, argv, [&] { return &desktop; }, [&](tskfb& main) {
        auto* step = new QTimer(&main);
        step->setInterval(50);
        // On the heap, because the timer goes on firing after this callback has returned and its
        // locals are gone.
        auto* ticks = new int(0);
        auto* loginShot = new bool(false);
        QObject::connect(step, &QTimer::timeout, &main, [&main, step, ticks, loginShot] {
            // 1200 ticks of 50 ms give the program one minute to get through the login.
            if (++*ticks > 1200) {
                std::fprintf(stderr, "manual_shots: the program never reached its main window\n");
                // Ends the process at once from inside the timer, without waiting for any event
                // loop to return.
                std::_Exit(3);
            }
            passw* login = main.loginWindow();
            if (login->isVisible()) {
                login->serverEdit()->setText(QStringLiteral("127.0.0.1"));
                login->databaseEdit()->setText(QStringLiteral("\\DB"));
                // Taken once the fields are filled in and before the click, and only once, though
                // the login may stay up for several ticks.
                if (!*loginShot) *loginShot = save(login, QStringLiteral("login"));
                login->findChild<QPushButton*>(QStringLiteral("start"))->click();
                return;
            }
            if (!main.isVisible()) return;
            // Stopped before the pictures start, so the one-minute limit covers only the way to
            // the main window.
            step->stop();
            shootMain(main);
            shootWarden();
            main.close();
        });
        step->start();
    });
    // A failed picture outweighs a normal end of the program.
    if (failures) return 1;
    return rc;
}
