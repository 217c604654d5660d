#pragma once
// A fresh database for the exchange tests on the row's target, the scripted
// desktop, and workbooks written by our own workbook layer.

#include "core/db/session.h"
#include "core/login/login.h"
#include "reporting/xlsx/workbook.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"

#include <QDir>
#include <QTest>

namespace testing {

struct ExDb {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("ex")};
    bool ok = false;
    explicit ExDb(const QString& target = {})
    {
        const QString t = !target.isEmpty() ? target : serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded");
        ok = wd.ok() && openTarget(s, wd.dbFile(), t).ok;
        login::state() = login::LoginState();
        login::state().level = 1;
        login::workDir() = wd.path();
    }
    int count(const QString& sql, const QVariantList& params = {}) { return s.scalar(sql, params).toInt(); }
    QString file(const QString& name) const { return QDir(wd.path()).filePath(name); }
};

// The targets a database case runs on: "embedded", and "server" when one answers.
inline QStringList Targets()
{
    QStringList t{QStringLiteral("embedded")};
    if (serverRunning()) t << QStringLiteral("server");
    return t;
}
inline QString TargetOfRow()
{
    return QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char('/'), 0, 0);
}

// A cell of a sheet to write: row, column, value.
struct CellValue {
    int row, col;
    QVariant value;
};

// A goods sheet in the default layout (name D, stock F, price G, code H,
// producer J) from row 4 on, three heading rows above it.
struct GoodsRow {
    QVariant name, kolvo, cena, kod, kod5, atol;
};
inline bool WriteGoodsBook(const QString& path, const QList<GoodsRow>& rows, const QList<CellValue>& extra = {})
{
    xlsx::Workbook wb;
    wb.create();
    xlsx::Sheet* sh = wb.sheet(1);
    sh->setValue(1, 1, QStringLiteral("Прайс-лист поставщика"));
    const QStringList heads{QStringLiteral("№"), QString(), QString(), QStringLiteral("Наименование"), QString(),
                            QStringLiteral("Остаток"), QStringLiteral("Цена"), QStringLiteral("Код"), QString(),
                            QStringLiteral("Производитель"), QStringLiteral("Внутр. код")};
    for (int c = 0; c < heads.size(); ++c)
        if (!heads.at(c).isEmpty()) sh->setValue(3, c + 1, heads.at(c));
    int r = 4;
    for (const GoodsRow& g : rows) {
        sh->setValue(r, 1, r - 3);
        sh->setValue(r, 4, g.name);
        sh->setValue(r, 6, g.kolvo);
        sh->setValue(r, 7, g.cena);
        sh->setValue(r, 8, g.kod);
        sh->setValue(r, 10, g.kod5);
        sh->setValue(r, 11, g.atol);
        ++r;
    }
    for (const CellValue& c : extra) sh->setValue(c.row, c.col, c.value);
    return wb.saveAs(path);
}

} // namespace testing
