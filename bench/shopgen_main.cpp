// Builds the database of a shop for the benchmarks:
//
//   shopgen [--from=<shipped DB1.FDB>] [--size=large|small|huge|empty] [--seed=N] [--if-missing] [--personnel] <out.fdb>
//
// --personnel builds the personnel of the timesheet benchmarks instead of the
// shop: employers, trade points, divisions, employees (5,000 in the large
// one) with five years of contracts, and one month of the timesheet.
//
// The output is a copy of the shipped database (by default the one the build
// made beside this program, ../dist/DB/DB1.FDB) filled by the generator; it
// appears only when the whole build succeeded. --if-missing leaves an
// existing file alone.

#include "shopgen.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

// Works in three stages: read the arguments, reject bad combinations, then hand BuildFile a
// callback that fills the copy. The exit code is 0 for success or a file left alone by
// --if-missing, 1 when the build fails, and 2 for a wrong command line.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString from = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../dist/DB/DB1.FDB"));
    QString out, sizeName = QStringLiteral("large");
    std::uint64_t seed = shopgen::kSeed;
    bool ifMissing = false, personnel = false;
    for (const QString& a : app.arguments().mid(1)) {
        // The three prefixes that take a value are each seven characters long, hence mid(7). A
        // repeated option or a second output path overrides the earlier one.
        if (a.startsWith(QLatin1String("--from=")))
            from = a.mid(7);
        else if (a.startsWith(QLatin1String("--size=")))
            sizeName = a.mid(7);
        else if (a.startsWith(QLatin1String("--seed=")))
            seed = a.mid(7).toULongLong();
        else if (a == QLatin1String("--if-missing"))
            ifMissing = true;
        else if (a == QLatin1String("--personnel"))
            personnel = true;
        else if (!a.startsWith(QLatin1String("--")))
            out = a;
        else {
            std::fprintf(stderr, "shopgen: unknown option %s\n", qPrintable(a));
            return 2;
        }
    }
    const shopgen::Size size = shopgen::SizeByName(sizeName);
    // SizeByName gives an empty name both for a misspelt size and for "empty", so the text itself
    // has to be compared to let "empty" through.
    if (out.isEmpty() || (size.name.isEmpty() && sizeName != QLatin1String("empty"))) {
        std::fprintf(stderr, "usage: shopgen [--from=<DB1.FDB>] [--size=large|small|huge|empty] [--seed=N] [--if-missing] "
                             "[--personnel] <out.fdb>\n");
        return 2;
    }
    out = QFileInfo(out).absoluteFilePath();
    // Only the presence of the file counts here: neither its size nor its seed is compared with
    // the ones asked for.
    if (ifMissing && QFileInfo(out).isFile()) {
        std::printf("shopgen: %s is there already\n", qPrintable(QDir::toNativeSeparators(out)));
        return 0;
    }
    QDir().mkpath(QFileInfo(out).absolutePath());

    QElapsedTimer clock;
    clock.start();
    if (personnel) {
        const shopgen::PersonnelSize z = shopgen::PersonnelByName(sizeName);
        // The check above also lets "huge" and "empty" through, but PersonnelByName knows only
        // large and small, so the others stop here before anything is copied.
        if (z.name.isEmpty()) {
            std::fprintf(stderr, "shopgen: --personnel is large or small\n");
            return 2;
        }
        shopgen::PersonnelCounts pc;
        // The counts leave the callback through the captured reference; they are printed only once
        // BuildFile has returned no error.
        const QString error = shopgen::BuildFile(from, out, [&](db::Session& s) { pc = shopgen::GeneratePersonnel(s, z, seed); });
        if (!error.isEmpty()) {
            std::fprintf(stderr, "shopgen: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("shopgen: %s (personnel %s, seed %llu) in %.1f s\n  %lld employees (%lld dismissed), %lld contracts, "
                    "%lld divisions, %lld timesheet rows, %lld daily orders\n",
                    qPrintable(QDir::toNativeSeparators(out)), qPrintable(sizeName), static_cast<unsigned long long>(seed),
                    clock.elapsed() / 1000.0, pc.employees, pc.dismissed, pc.contracts, pc.divisions, pc.timesheetRows, pc.dailyOrders);
        return 0;
    }
    shopgen::Counts c;
    QString lastPhase;
    int lastPercent = -1;
    const QString error = shopgen::BuildFile(from, out, [&](db::Session& s) {
        if (size.name.isEmpty()) {
            shopgen::GenerateEmpty(s);
            return;
        }
        c = shopgen::Generate(s, size, seed, [&](const QString& phase, int percent) {
            // Prints a phase once per ten percent: after 41, a 49 is dropped because both divide
            // to 4, while 50 gives 5 and is printed. A new phase or 100 percent gets through
            // regardless.
            if (phase == lastPhase && percent / 10 == lastPercent / 10 && percent != 100) return;
            lastPhase = phase;
            lastPercent = percent;
            std::printf("  %6.1f s  %s %d%%\n", clock.elapsed() / 1000.0, qPrintable(phase), percent);
            // Output to a pipe or a file is buffered, so without the flush the progress would show
            // up late.
            std::fflush(stdout);
        });
    });
    if (!error.isEmpty()) {
        std::fprintf(stderr, "shopgen: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("shopgen: %s (%s, seed %llu) in %.1f s\n", qPrintable(QDir::toNativeSeparators(out)),
                qPrintable(sizeName), static_cast<unsigned long long>(seed), clock.elapsed() / 1000.0);
    // For "empty" the callback returns before Generate, so the counts are still zero and are not
    // printed.
    if (!size.name.isEmpty())
        std::printf("  %lld items, %lld groups, %lld sections, %lld warehouses, %lld counterparties, %lld employees\n"
                    "  %lld operations (%lld receipts, %lld sales, %lld returns, %lld write-offs, %lld transfers)\n"
                    "  %lld batches, %lld movement lines, %lld payments\n",
                    c.items, c.groups, c.sections, c.warehouses, c.counterparties, c.employees, c.operations,
                    c.receipts, c.sales, c.returns, c.writeOffs, c.transfers, c.batches, c.lines, c.payments);
    return 0;
}
