// Writing a large report: 100,000 rows × 13 columns (texts with a line break,
// a date, nine numbers, thin borders on every cell) with our workbook layer
// and with libxlsxwriter, on the same rows in the same run.
//
//   bench_workbook [--rows=N] [google benchmark options]
//
// Time: Google Benchmark, wall clock. Memory: each writer runs once more in a
// child process; the report gives the child's peak resident memory above that
// of a child that writes nothing (both start with the same rows in memory).

#include "reporting/xlsx/workbook.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Set from --rows in main before MakeData runs and left alone afterwards; main keeps it at 1 or
// more.
int g_rows = 100000;
constexpr int kCols = 13;

// Parallel vectors with one element per row, except numbers, which is flat: row i has its nine
// values from index i * 9, so row 2 starts at 18. The UTF-8 copies are made beforehand, so the
// libxlsxwriter cases do not pay for converting from QString.
struct Data {
    // as the program holds them (QString, QDate) for our layer …
    std::vector<QString> group, name, unit;
    std::vector<QDate> date;
    // … and as libxlsxwriter takes them
    std::vector<std::string> group8, name8, unit8;
    std::vector<double> numbers; // 9 per row
};
Data g_data;

// Appends to g_data, so it may run only once, and only after g_rows is set. The seed is fixed: the
// same row count gives the same cells in every run.
void MakeData()
{
    const QString groups[] = {QStringLiteral("Крепеж"), QStringLiteral("Инструмент"), QStringLiteral("Электрика"),
                              QStringLiteral("Сантехника"), QStringLiteral("Краски и лаки")};
    const QString units[] = {QStringLiteral("шт."), QStringLiteral("кг"), QStringLiteral("м"), QStringLiteral("упак.")};
    uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < g_rows; ++i) {
        const QString g = groups[i % 5];
        const QString n = QStringLiteral("Товар номер %1 длинное наименование\n%2 Производитель %3")
                              .arg(i)
                              .arg(4600000000000LL + i)
                              .arg(i % 97);
        const QString u = units[i % 4];
        g_data.group.push_back(g);
        g_data.name.push_back(n);
        g_data.unit.push_back(u);
        g_data.group8.push_back(g.toStdString());
        g_data.name8.push_back(n.toStdString());
        g_data.unit8.push_back(u.toStdString());
        g_data.date.push_back(QDate(2020, 1, 1).addDays(i % 1500));
        const double price = (rnd() % 100000) / 100.0;
        // Four pairs and one count make the nine values: price, q0 * price, q1, q1 * price and so
        // on, then a whole number below 500. In the first pair q is drawn but shows only in the
        // product, because the price takes its place.
        for (int k = 0; k < 4; ++k) {
            const double q = rnd() % 1000;
            g_data.numbers.push_back(k == 0 ? price : q);
            g_data.numbers.push_back(q * price);
        }
        g_data.numbers.push_back(double(rnd() % 500));
    }
}

QString OutDir()
{
    static const QString dir = [] {
        const QString d = QDir::temp().filePath(QStringLiteral("tsk_bench_workbook"));
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

// --- our layer -----------------------------------------------------------------
void WriteOurs(const QString& path, int level)
{
    xlsx::Workbook wb;
    wb.create();
    // Level 0 leaves the workbook's own setting alone; it does not ask for an uncompressed file.
    if (level > 0) wb.setCompressionLevel(level);
    xlsx::Sheet* s = wb.sheet(1);
    xlsx::StyleChange money;
    money.numberFormat = QStringLiteral("#,##0.00");
    // Columns and rows count from 1 here and from 0 in the libxlsxwriter code. Columns 5 to 13 are
    // the nine numbers.
    for (int c = 5; c <= kCols; ++c) s->applyColumnStyle(c, money);
    QVariantList row;
    row.reserve(kCols);
    for (int i = 0; i < g_rows; ++i) {
        row.clear();
        row << g_data.group[size_t(i)] << g_data.name[size_t(i)] << g_data.date[size_t(i)] << g_data.unit[size_t(i)];
        const double* n = &g_data.numbers[size_t(i) * 9];
        for (int k = 0; k < 9; ++k) row << n[k];
        s->setRow(i + 1, 1, row);
    }
    s->setBorders(xlsx::Range{1, 1, g_rows, kCols});
    if (!wb.saveAs(path)) std::fprintf(stderr, "save failed: %s\n", qPrintable(wb.error()));
}

// --- libxlsxwriter ----------------------------------------------------------------
void WriteLibxlsxwriter(const std::string& path, bool constantMemory)
{
    // Zeroing leaves the other options at their defaults. With constant_memory the library holds
    // only the current row and moves earlier ones to a temporary file, so cells must come row by
    // row, as the loop below gives them.
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // Formats belong to the workbook and cells only point at them, so four of them serve all rows.
    lxw_format* text = workbook_add_format(wb);
    format_set_border(text, LXW_BORDER_THIN);
    lxw_format* wrap = workbook_add_format(wb);
    format_set_border(wrap, LXW_BORDER_THIN);
    format_set_text_wrap(wrap);
    lxw_format* date = workbook_add_format(wb);
    format_set_border(date, LXW_BORDER_THIN);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format* num = workbook_add_format(wb);
    format_set_border(num, LXW_BORDER_THIN);
    format_set_num_format(num, "#,##0.00");
    for (int i = 0; i < g_rows; ++i) {
        const lxw_row_t r = lxw_row_t(i);
        worksheet_write_string(ws, r, 0, g_data.group8[size_t(i)].c_str(), text);
        worksheet_write_string(ws, r, 1, g_data.name8[size_t(i)].c_str(), wrap);
        const QDate d = g_data.date[size_t(i)];
        lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(ws, r, 2, &dt, date);
        worksheet_write_string(ws, r, 3, g_data.unit8[size_t(i)].c_str(), text);
        const double* n = &g_data.numbers[size_t(i) * 9];
        for (int k = 0; k < 9; ++k) worksheet_write_number(ws, r, lxw_col_t(4 + k), n[k], num);
    }
    // The file is put together here, so the timed call has to include it. It also frees the
    // workbook, sheet and formats; none may be used afterwards.
    if (workbook_close(wb) != LXW_NO_ERROR) std::fprintf(stderr, "libxlsxwriter failed\n");
}

// name is the key in g_best as well as the benchmark's name. file must be the path that write
// uses, since the file sizes are read from it.
struct Case {
    const char* name;
    std::function<void()> write;
    QString file;
};

std::vector<Case>& Cases()
{
    static std::vector<Case> cases = {
        {"ours", [] { WriteOurs(QDir(OutDir()).filePath(QStringLiteral("ours.xlsx")), 0); },
         QDir(OutDir()).filePath(QStringLiteral("ours.xlsx"))},
        // the same deflate level as libxlsxwriter uses: the cost of the writing alone
        {"ours_deflate6", [] { WriteOurs(QDir(OutDir()).filePath(QStringLiteral("ours6.xlsx")), 6); },
         QDir(OutDir()).filePath(QStringLiteral("ours6.xlsx"))},
        {"libxlsxwriter", [] { WriteLibxlsxwriter(QDir(OutDir()).filePath(QStringLiteral("lxw.xlsx")).toStdString(), false); },
         QDir(OutDir()).filePath(QStringLiteral("lxw.xlsx"))},
        {"libxlsxwriter_constant_memory",
         [] { WriteLibxlsxwriter(QDir(OutDir()).filePath(QStringLiteral("lxw_cm.xlsx")).toStdString(), true); },
         QDir(OutDir()).filePath(QStringLiteral("lxw_cm.xlsx"))},
    };
    return cases;
}

std::map<std::string, double> g_best; // best wall time per case, seconds

void Run(benchmark::State& state, int index)
{
    Case& c = Cases()[size_t(index)];
    double best = 1e100;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        c.write();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    // Google Benchmark can call Run again for the same case when repetitions are asked for, so the
    // new best is merged with the earlier one.
    g_best[c.name] = std::min(g_best.count(c.name) ? g_best[c.name] : 1e100, best);
    state.counters["rows"] = g_rows;
    state.counters["file_MiB"] = QFileInfo(c.file).size() / 1048576.0;
}

// Peak resident memory (KiB) of a child that runs `work`.
long ChildPeak(const std::function<void()>& work)
{
    // Pending output would otherwise be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (work) work();
        // _exit skips the static destructors and exit handlers that the child inherited from the
        // parent.
        _exit(0);
    }
    int status = 0;
    rusage ru{};
    // wait4 reports this one child. getrusage with RUSAGE_CHILDREN would give the largest child so
    // far, so a small writer run after a large one would show the wrong peak.
    wait4(pid, &status, 0, &ru);
    return ru.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // atoi gives 0 for text that is no number, so --rows=abc runs with one row. The option is
        // kept out of args, which go on to Google Benchmark.
        if (std::strncmp(argv[i], "--rows=", 7) == 0) g_rows = std::max(1, std::atoi(argv[i] + 7));
        else args.push_back(argv[i]);
    }
    int n = int(args.size());
    MakeData();

    // Memory first, while this process holds nothing but the rows.
    malloc_trim(0);
    // malloc_trim has just handed free heap pages back to the system. Otherwise a child could
    // reuse pages that already count as resident, and its growth would look too small.
    const long base = ChildPeak(nullptr);
    std::vector<long> peaks;
    for (Case& c : Cases()) peaks.push_back(ChildPeak(c.write));

    for (size_t i = 0; i < Cases().size(); ++i)
        benchmark::RegisterBenchmark(Cases()[i].name, [i](benchmark::State& s) { Run(s, int(i)); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%d rows x %d columns\n", g_rows, kCols);
    std::printf("%-32s %12s %14s %12s\n", "writer", "best time s", "peak extra MiB", "file MiB");
    for (size_t i = 0; i < Cases().size(); ++i) {
        const Case& c = Cases()[i];
        const long peak = peaks[i];
        // KiB to MiB: a peak of 307200 over a base of 102400 prints 200.0.
        std::printf("%-32s %12.3f %14.1f %12.2f\n", c.name, g_best[c.name], (peak - base) / 1024.0,
                    QFileInfo(c.file).size() / 1048576.0);
    }
    if (g_best.count("ours") && g_best.count("ours_deflate6") && g_best.count("libxlsxwriter") &&
        g_best.count("libxlsxwriter_constant_memory"))
        std::printf("time ratio ours / libxlsxwriter: %.2f (same deflate level: %.2f); "
                    "ours / libxlsxwriter constant_memory: %.2f\n",
                    g_best["ours"] / g_best["libxlsxwriter"], g_best["ours_deflate6"] / g_best["libxlsxwriter"],
                    g_best["ours"] / g_best["libxlsxwriter_constant_memory"]);
    return 0;
}
