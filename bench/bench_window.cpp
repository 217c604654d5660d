// The warehouse pages of the main window on a generated shop, from showing
// the page to its rows: "Карточки Товаров" (its list by name and the balance
// grid of the first row), "Журнал операций " (receipts and their total), and
// the journal's sales with the goods filter "молот". The pages are the real
// widgets, shown on their own so that no login stands in between.
//
//   bench_window [--size=large|huge|small] [--dir=<folder of shop_<size>.fdb>] [--reps=N]
//                [--grab=<prefix>]   also saves both pages as <prefix>cards.png, <prefix>journal.png
//
// Run it after bench_shop, which generates the shop and brings it up to the
// schema. Prints the median of each over N runs (default 7); needs a display
// or QT_QPA_PLATFORM=offscreen.

#include "core/db/session.h"
#include "core/login/login.h"
#include "core/platform/platform_qt.h"
#include "warehouse/ledger/goods_filter.h"
#include "warehouse/ledger/models.h"
#include "warehouse/ui/cards_tab.h"
#include "warehouse/ui/journal_tab.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The time from the action to its rows on the screen, the events it posted handled.
double timed(const std::function<void()>& action)
{
    QElapsedTimer t;
    t.start();
    action();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString size = QStringLiteral("large");
    QString dir = QDir(QCoreApplication::applicationDirPath()).absolutePath();
    int reps = 7;
    QString grab;
    for (const QString& a : app.arguments().mid(1)) {
        if (a.startsWith(QLatin1String("--size="))) size = a.mid(7);
        else if (a.startsWith(QLatin1String("--dir="))) dir = a.mid(6);
        else if (a.startsWith(QLatin1String("--reps="))) reps = std::max(1, a.mid(7).toInt());
        else if (a.startsWith(QLatin1String("--grab="))) grab = a.mid(7);
    }
    login::state().level = 1;
    db::Session s(QStringLiteral("bench_window"));
    db::ConnectParams p;
    p.database = QDir(dir).absoluteFilePath(QStringLiteral("shop_%1.fdb").arg(size));
    const db::ConnectResult r = s.open(p);
    if (!r.ok) {
        std::fprintf(stderr, "bench_window: %s: %s\n", qPrintable(p.database), qPrintable(r.error));
        return 1;
    }
    platform::QtPlatform desktop;
    platform::install(&desktop);
    warehouse::CardsTab cardsPage(s);
    warehouse::JournalTab journalPage(s);
    cardsPage.resize(1200, 800);
    journalPage.resize(1200, 800);

    std::vector<double> cards, journal, filtered;
    int cardRows = 0, journalRows = 0, filteredRows = 0;
    QString total;
    for (int i = 0; i <= reps; ++i) { // the first round warms the caches and is not counted
        const double c = timed([&] { cardsPage.show(); });
        cardRows = cardsPage.model()->rowCount();
        cardsPage.hide();
        const double j = timed([&] { journalPage.show(); });
        journalRows = journalPage.model()->rowCount();
        journalPage.findChild<QPushButton*>(QStringLiteral("typeSale"))->click(); // the sales, every filter cleared
        QCoreApplication::processEvents();
        const double f = timed([&] {
            warehouse::goodsFilter().name = QStringLiteral("молот"); // as "Ok !" of the goods filter leaves it
            journalPage.ZaprosOper();
        });
        filteredRows = journalPage.model()->rowCount();
        total = journalPage.totalText();
        warehouse::SbrosFilter();
        journalPage.hide();
        QCoreApplication::processEvents();
        if (i == 0) continue;
        cards.push_back(c);
        journal.push_back(j);
        filtered.push_back(f);
    }
    if (!grab.isEmpty()) {
        cardsPage.show();
        QCoreApplication::processEvents();
        cardsPage.grab().save(grab + QStringLiteral("cards.png"));
        cardsPage.hide();
        journalPage.show();
        QCoreApplication::processEvents();
        warehouse::goodsFilter().name = QStringLiteral("молот");
        journalPage.ZaprosOper();
        QCoreApplication::processEvents();
        journalPage.grab().save(grab + QStringLiteral("journal.png"));
        warehouse::SbrosFilter();
    }
    std::printf("%s, medians of %d runs, ms\n", qPrintable(p.database), reps);
    std::printf("  to \"Карточки Товаров\":                 %8.1f  (%d rows)\n", median(cards), cardRows);
    std::printf("  to \"Журнал операций \":                 %8.1f  (%d rows)\n", median(journal), journalRows);
    std::printf("  sales with the goods filter \"молот\":   %8.1f  (%d rows, total %s)\n", median(filtered), filteredRows,
                qPrintable(total));
    return 0;
}
