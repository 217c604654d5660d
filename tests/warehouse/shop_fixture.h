/*
 * Each method of Shop draws an id from GenId, inserts one row and returns the id, so the result of
 * one call serves as the foreign key in the next: a group takes a section, a batch an item, a line
 * a batch. The name2, note2 and kod2 style columns get their UpperTwin in the same insert. Nothing
 * here computes balances or commits; a test calls SetOi and PCommit itself when it needs them.
 */
#pragma once
// A small shop in a fresh database: warehouses, goods, operations and lines,
// written straight into the tables so that a test states its ledger in a few lines.

#include "core/db/session.h"

#include <QDate>

namespace testing {

struct Shop {
    explicit Shop(db::Session& s) : s(s) {}
    // Held by reference, so the session must outlive the Shop.
    db::Session& s;

    double sklad(const QString& name)
    {
        const double id = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into sklad (id, name, name2) values (?, ?, ?)"), {id, name, db::UpperTwin(name)});
        return id;
    }
    double post(const QString& name)
    {
        const double id = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into post (id, name, name2) values (?, ?, ?)"), {id, name, db::UpperTwin(name)});
        return id;
    }
    double gruppa(const QString& name, double idrazdel = 0)
    {
        const double id = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into gruppat (id, name, name2, idrazdel, usl) values (?, ?, ?, ?, 0)"),
               {id, name, db::UpperTwin(name), idrazdel});
        return id;
    }
    // Both name columns get the twin here, so the name as passed is not kept in the row.
    double razdel(const QString& name)
    {
        const double id = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into razdel (id, name, name2) values (?, ?, ?)"),
               {id, db::UpperTwin(name), db::UpperTwin(name)});
        return id;
    }
    // usl 1 makes the item a service, which the warehouse count and the goods cards leave out.
    double tovar(const QString& name, int usl = 0, double idgruppa = 0, const QString& kod = {},
                 const QString& kod5 = {}, double cenar = 0)
    {
        const double id = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into tovar (id, name, name2, usl, idgruppa, kod, kod2, kod5, kod52, cenar, "
                              "stnds, edizm) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'шт.')"),
               {id, name, db::UpperTwin(name), usl, idgruppa, kod, db::UpperTwin(kod), kod5, db::UpperTwin(kod5), cenar});
        return id;
    }
    // Warehouses and the two flags start at 0; a test that needs them updates the row afterwards.
    // Sale with ttype2 1 is a return in the journal.
    double oper(int ttype, const QDate& dat, double summa = 0, double idpost = 0, int ttype2 = 0,
                const QString& note = {})
    {
        const double id = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into oper (id, ttype, ttype2, dat, summa, idpost, note, note2, idsklad, "
                              "idsklad2, oprix, oplaceno) values (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0)"),
               {id, ttype, ttype2, dat, summa, idpost, note, db::UpperTwin(note)});
        return id;
    }
    // kolvo is only stored on the batch: balances come from the lines, so a batch with kolvo 0 can
    // still have a remainder.
    double batch(double idtovar, double idoper = 0, double kolvo = 0, double cena = 0,
                 const QDate& dat = QDate(2024, 1, 10), double idpost = 0)
    {
        const double id = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into obrt (id, ttype, idtovar, idoper, kolvo, cena, dat, idpost) "
                              "values (?, 1, ?, ?, ?, ?, ?, ?)"),
               {id, idtovar, idoper, kolvo, cena, dat, idpost});
        return id;
    }
    // A movement line: [+] side `to`, [-] side `from`.
    double line(double idobrt, int ttype, double to, double from, double kolvo, double idoper = 0,
                const QDate& dat = QDate(2024, 1, 10), double idmol = 0, double idmol2 = 0)
    {
        // `to` lands in idsklad and `from` in idsklad2. Pass 0 for the side that does not exist: a
        // receipt has no `from`, a sale no `to`.
        const double id = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into obrt2 (id, idobrt, idoper, ttype, idsklad, idsklad2, kolvo, dat, idmol, "
                              "idmol2) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, idobrt, idoper, ttype, to, from, kolvo, dat, idmol, idmol2});
        return id;
    }
};

} // namespace testing
