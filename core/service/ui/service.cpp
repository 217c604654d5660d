/*
 * Gives the developer a window with an SQL text box, six buttons and a result grid. Each button
 * runs one method, which hands the login level and its input to the tools routines; they do the
 * work and refuse other levels. The text box is input for the query and the single statement but
 * output for a script, which replaces it with the unexecuted rest or the failed statement.
 * setJournalQuery() fills the same box from outside without running anything.
 */
#include "service.h"

#include "core/login/login.h"
#include "core/platform/platform.h"
#include "core/service/oksm.h"
#include "core/service/service.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qint64 kScriptMaxBytes = 64 * 1024 * 1024;

// Gives a parameter's value as one line of text, null as the word "null" and a date day first. A
// line break would end the "--" comment and make SQL of the rest, so a CR LF inside a value
// becomes two spaces.
QString bound(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QStringLiteral("null");
    QString t;
    if (v.metaType().id() == QMetaType::QDate) t = v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    else t = v.toString();
    // one comment line per value, whatever the value holds
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

} // namespace

service::service(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("service"));
    setWindowTitle(QStringLiteral("Сервис"));
    setModal(true);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("sqlText"));
    text_->setAccessibleName(QStringLiteral("Текст SQL"));
    text_->setTabChangesFocus(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    text_->setFont(mono);

    model_ = new tools::ResultModel(s_, this);
    view_ = new grid::GridView(grid::Look{}, this);
    view_->setObjectName(QStringLiteral("resultGrid"));
    view_->setAccessibleName(QStringLiteral("Результат запроса"));
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->horizontalHeader()->setStretchLastSection(true);

    struct B {
        const char* name;
        const char* caption;
        void (service::*run)();
    };
    // The order here is both the tab order and the grid order, three to a row: the fourth entry
    // has i = 3 and lands in row 1, column 0.
    const B buttons[] = {
        {"runQuery", "Выполнить запрос DB1", &service::runQuery},
        {"runStatement", "Выполнить команду в DB1", &service::runStatement},
        {"runScript", "Выполнить скрипт ", &service::runScript},
        {"fillStrana", "Заполнить таблицу Страна", &service::fillStrana},
        {"operNote2", "Oper Note2=Upper(Note)", &service::rebuildNotes},
        {"resetBase", "ОБНУЛИТЬ БАЗУ", &service::resetBase},
    };
    auto* row = new QGridLayout;
    int i = 0;
    QWidget* previous = text_;
    for (const B& b : buttons) {
        QPushButton* p = ui::MakeButton(this, QString::fromLatin1(b.name), QString::fromUtf8(b.caption));
        // Copied out because the lambda outlives this constructor, while `b` refers to an element
        // of a local array.
        const auto run = b.run;
        connect(p, &QPushButton::clicked, this, [this, run] { ui::Guarded([&] { (this->*run)(); }); });
        row->addWidget(p, i / 3, i % 3);
        setTabOrder(previous, p);
        previous = p;
        ++i;
    }
    setTabOrder(previous, view_);

    auto* top = new QVBoxLayout(this);
    top->addWidget(text_, 2);
    top->addLayout(row);
    top->addWidget(view_, 3);
    resize(900, 640);
}

// Placeholders in the SQL stay as they are and the values only follow as comments: two parameters
// add a line "-- параметр 1: ..." and a line "-- параметр 2: ...".
void service::setJournalQuery(const QString& sql, const QVariantList& params)
{
    QStringList lines{sql};
    for (int i = 0; i < params.size(); ++i)
        lines << QStringLiteral("-- параметр %1: %2").arg(i + 1).arg(bound(params.at(i)));
    text_->setPlainText(lines.join(QLatin1Char('\n')));
}

void service::runQuery()
{
    model_->runQuery(text_->toPlainText(), login::state().level);
}

void service::runStatement()
{
    // Blank text returns false and shows no message.
    if (tools::RunStatement(s_, text_->toPlainText(), login::state().level))
        platform::current().information(QStringLiteral("Выполнено"));
}

void service::runScript()
{
    // Checked before the file dialog, although RunScript() checks again, so a refused level never
    // gets to choose a file.
    tools::RequireDeveloper(login::state().level);
    QString path;
    {
        platform::RestoreWorkingDir back;
        path = platform::current().openFileName(QStringLiteral("Выполнить скрипт"),
                                                QDir(login::workDir()).filePath(QStringLiteral("СКРИПТ")),
                                                QStringLiteral("SQL script|*.sql"));
    }
    QDir::setCurrent(login::workDir());
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        platform::current().error(QStringLiteral("Не удалось открыть файл %1\r%2").arg(path, f.errorString()));
        return;
    }
    // Tested before readAll(), which takes the whole file into memory. A file of exactly the limit
    // is accepted.
    if (f.size() > kScriptMaxBytes) {
        platform::current().error(QStringLiteral("Файл %1 слишком велик для скрипта").arg(path));
        return;
    }
    const tools::ScriptRun r = tools::RunScript(s_, tools::ScriptLines(f.readAll()), login::state().level);
    text_->setPlainText(r.textBox.join(QLatin1Char('\n')));
    if (!r.error.isEmpty()) platform::current().error(r.error);
    else platform::current().information(QStringLiteral("Выполнено"));
}

void service::fillStrana()
{
    tools::RequireDeveloper(login::state().level);
    const QString path = tools::FindOksm(login::workDir());
    if (path.isEmpty()) {
        platform::current().error(QStringLiteral("Не найдена таблица стран oksm.dbf в папке ") + login::workDir());
        return;
    }
    // The table is read completely first; if it has an error, nothing is written to strana.
    const tools::OksmTable t = tools::ReadOksmFile(path);
    if (!t.ok()) {
        platform::current().error(t.error);
        return;
    }
    tools::FillStrana(s_, t.rows, login::state().level);
    platform::current().information(QStringLiteral("Выполнено"));
}

void service::rebuildNotes()
{
    tools::RebuildOperNotes(s_, login::state().level);
    platform::current().information(QStringLiteral("выполнено"));
}

void service::resetBase()
{
    // The refusal comes before the question, and ResetDatabase() checks the level again.
    tools::RequireDeveloper(login::state().level);
    if (!platform::current().question(QStringLiteral("УДАЛИТЬ ТОЧНО ВСЕ ?"))) return;
    tools::ResetDatabase(s_, login::state().level);
}
