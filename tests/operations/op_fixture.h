/*
 * Opens a database, fills it with one small set of linked rows and prepares the folders that
 * document printing works in, all inside one constructor. The steps run in a fixed order: the
 * database first, then the template files, then the rows, the commit and the global login state,
 * with the success flag raised last. A test therefore checks that flag before it uses an id. The
 * second struct is independent of the first: its callbacks hand back what its own fields hold at
 * the moment of the call.
 */
#pragma once
// A small shop for the receipt and payment tests: two warehouses, a
// supplier, goods, a person and the organisation, in a fresh working folder
// with the built templates; and pickers answering from a script.

#include "core/db/session.h"
#include "core/login/login.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/warehouse/shop_fixture.h"
#include "warehouse/operations/pickers.h"

#include <QDir>
#include <QFile>

namespace testing {

struct OpShop {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("op")};
    bool ok = false;
    double a = 0, b = 0, sup = 0, tea = 0, cups = 0, group = 0, section = 0, mol = 0;

    // A given target wins; without one the server is used when it is running, else the embedded
    // database.
    explicit OpShop(const QString& target = {})
    {
        const QString t = !target.isEmpty() ? target : serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded");
        // A failed open leaves ok false and the ids at 0, so nothing below may be relied on.
        if (!openTarget(s, wd.dbFile(), t).ok) return;
        // the templates the documents are filled from
        QDir(wd.path()).mkpath(QStringLiteral("FORM_EXCEL"));
        // Produced workbooks land here; receiptAct checks the folder name.
        QDir(wd.path()).mkpath(QStringLiteral("TMP_XLS"));
        const QDir forms(QStringLiteral(TSK_FORMS_DIR));
        // Copies, not the originals, so a test can delete a template without touching the source
        // folder.
        for (const QString& f : forms.entryList({QStringLiteral("*.xlsx")}, QDir::Files))
            QFile::copy(forms.filePath(f), QDir(wd.path()).filePath(QStringLiteral("FORM_EXCEL/") + f));
        Shop shop(s);
        a = shop.sklad(QStringLiteral("Склад А"));
        b = shop.sklad(QStringLiteral("Склад Б"));
        sup = shop.post(QStringLiteral("ООО Ромашка"));
        // The delivery note prints these details back, joined into single cells.
        s.exec(QStringLiteral("update post set inn = '7701234567', kpp = '770101001', adres = 'г. Москва, ул. Лесная, 1', "
                              "phone = '+7 495 000-00-00', rsc = '40702810900000000001', bank = 'ПАО Банк', "
                              "bik = '044525000' where id = ?"),
               {sup});
        section = shop.razdel(QStringLiteral("Продукты"));
        group = shop.gruppa(QStringLiteral("Напитки"), section);
        tea = shop.tovar(QStringLiteral("Чай зеленый"), 0, group, QStringLiteral("4600000000060"), QStringLiteral("4601234567893"), 150);
        cups = shop.tovar(QStringLiteral("Чашка"), 0, group, QStringLiteral("2000000000015"), QString(), 80);
        s.exec(QStringLiteral("update tovar set stnds = 20 where id = ?"), {tea});
        // oper() and payment() draw from this same generator.
        mol = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2, doljnost) values (?, 'Петров', 'Иван', 'Сергеевич', "
                              "'ПЕТРОВ ИВАН СЕРГЕЕВИЧ', 'Кладовщик')"),
               {mol});
        // Two names on purpose: config.org heads the receipt documents, config2.name the cash
        // orders.
        s.exec(QStringLiteral("update config set org = 'ИП Смирнова'"));
        s.exec(QStringLiteral("update config2 set name = 'ООО Лютик', glbuh = 'Сидорова Анна Павловна', kassir = 'Кузнецова Е.В.', "
                              "rukovod = 'Смирнов Олег Игоревич', doljnruk = 'Директор'"));
        s.PCommit();
        // The login state is global, so whatever an earlier test left is dropped before the level
        // is set.
        login::state() = login::LoginState();
        login::state().level = 1;
        ok = true;
    }

    // Inserts a bare receipt header with zero sums and no supplier or warehouse; makeReceipt fills
    // it later through SaveReceipt.
    double oper(const QDate& dat = QDate::currentDate(), double oplata = 1947)
    {
        const double id = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into oper (id, ttype, ttype2, dat, summa, idpost, oplata, oplaceno, oprix, idsklad, "
                              "idsklad2, prodavec) values (?, 1, 0, ?, 0, 0, ?, 0, 0, 0, 0, 0)"),
               {id, dat, oplata});
        s.PCommit();
        return id;
    }
    double num(const QString& sql, const QVariantList& params = {}) { return db::Num(s.scalar(sql, params)); }
};

// Pickers answering from fields a test sets.
struct ScriptedPickers {
    operations::Pickers p;
    // An empty optional is the answer until a test sets a value.
    std::optional<operations::PickedItem> item;
    std::optional<operations::Picked> warehouse, payKind, ownership, counterparty, person, mol;
    ScriptedPickers()
    {
        // Each lambda holds this and reads its field when called, so an answer can change between
        // calls. A copy of the struct would still answer from the original's fields.
        p.chooseItem = [this](int) { return item; };
        // Shares item with chooseItem.
        p.findByBarcode = [this] { return item; };
        p.chooseWarehouse = [this](double) { return warehouse; };
        p.choosePayKind = [this](double) { return payKind; };
        p.chooseOwnership = [this](double) { return ownership; };
        p.chooseCounterparty = [this](double) { return counterparty; };
        p.choosePerson = [this](double) { return person; };
        p.chooseMol = [this](double) { return mol; };
    }
};

} // namespace testing
