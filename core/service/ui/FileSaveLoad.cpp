/*
 * Shows the files attached to an employee card or a candidate and lets the user add, delete, open
 * and save them. Each showing by the program applies the user's level and reloads the list for
 * owner_, so the caller has to set the mode and ids beforehand. The handlers take the current row
 * from the model, work through the tools functions and, after a change, call load() to refill the
 * model. File dialogs are followed by a return to the login working directory, which hiding the
 * window also restores.
 */
#include "FileSaveLoad.h"

#include "core/common/vvodstroka.h"
#include "core/db/session.h"
#include "core/login/levels.h"
#include "core/login/login.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tools {

// The reset makes attached views drop their current index, and pointers taken earlier from row()
// no longer hold; load() therefore selects a row again.
void AttachmentsModel::setRows(QList<Attachment> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Ids are doubles, so both sides are rounded to whole numbers before comparing: 41.9999999 finds
// 42. Returns -1 when no row matches.
int AttachmentsModel::find(double id) const
{
    for (int r = 0; r < rows_.size(); ++r)
        if (qRound64(rows_[r].id) == qRound64(id)) return r;
    return -1;
}

QVariant AttachmentsModel::data(const QModelIndex& index, int role) const
{
    const Attachment* a = row(index.row());
    if (!a) return {};
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColName: return a->filename;
        case ColNote: return a->note;
        case ColSize: return a->fsize;
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == ColSize) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant AttachmentsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case ColName: return QStringLiteral("Имя файла");
    case ColNote: return QStringLiteral("Примечание");
    case ColSize: return QStringLiteral("Объем");
    }
    return {};
}

} // namespace tools

FileSaveLoad::FileSaveLoad(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("FileSaveLoad"));
    setWindowTitle(QStringLiteral("Файлы"));
    setModal(true);
    model_ = new tools::AttachmentsModel(this);
    view_ = new grid::GridView(grid::Look{}, this); // the window's colour, the focused cell light blue
    view_->setObjectName(QStringLiteral("files"));
    view_->setAccessibleName(QStringLiteral("Файлы"));
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setColumnWidth(tools::AttachmentsModel::ColName, 370);
    view_->setColumnWidth(tools::AttachmentsModel::ColNote, 232);
    view_->setColumnWidth(tools::AttachmentsModel::ColSize, 84);
    describe_ = new VvodStroka(this);

    auto* note = new QLabel(QStringLiteral("Размер прикрепляемых к карточке файлов не должен превышать 15 Мб"), this);
    note->setObjectName(QStringLiteral("sizeNote"));
    ok_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    open_ = ui::MakeButton(this, QStringLiteral("open"), QStringLiteral("Открыть"),
                           QStringLiteral("Загрузить файл  с сервера и открыть для просмотра"));
    add_ = ui::MakeButton(this, QStringLiteral("addRow"), QStringLiteral("Добавить запись"), QStringLiteral("Добавить запись"));
    delete_ = ui::MakeButton(this, QStringLiteral("deleteRow"), QStringLiteral("Удалить запись"), QStringLiteral("Удалить запись"));
    save_ = ui::MakeButton(this, QStringLiteral("save"), QStringLiteral("Сохранить"),
                           QStringLiteral("Загрузить файл  с сервера и сохранить на диске"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(open_, &QPushButton::clicked, this, [this] { ui::Guarded([this] { openFile(); }); });
    connect(add_, &QPushButton::clicked, this, [this] { ui::Guarded([this] { add(); }); });
    connect(delete_, &QPushButton::clicked, this, [this] { ui::Guarded([this] { deleteRow(); }); });
    connect(save_, &QPushButton::clicked, this, [this] { ui::Guarded([this] { saveFile(); }); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {open_, add_, delete_, save_}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(ok_);
    auto* top = new QVBoxLayout(this);
    top->addWidget(note);
    top->addLayout(buttons);
    top->addWidget(view_, 1);
    setTabOrder(view_, open_);
    setTabOrder(open_, add_);
    setTabOrder(add_, delete_);
    setTabOrder(delete_, save_);
    setTabOrder(save_, ok_);
    resize(730, 380);
}

// Sets the buttons both ways on each show, so a window created once follows the level of the
// current login.
void FileSaveLoad::applyLevel()
{
    // read-only levels add and delete nothing: the buttons go, and the
    // session refuses the write besides
    const bool ro = login::IsReadOnlyLevel(login::state().level);
    add_->setVisible(!ro);
    add_->setEnabled(!ro);
    delete_->setVisible(!ro);
    delete_->setEnabled(!ro);
}

void FileSaveLoad::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, for instance when a minimized window is
    // restored. Reloading then would move the selection back to the first row.
    if (e->spontaneous()) return;
    applyLevel();
    ui::Guarded([this] { load(0); });
    view_->setFocus();
}

void FileSaveLoad::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    if (!e->spontaneous()) QDir::setCurrent(login::workDir());
}

// positionId is the id to select once the list is refilled, as add() does with its new row. When
// it is not found the first row is taken; an empty list gets no current index.
void FileSaveLoad::load(double positionId)
{
    model_->setRows(tools::ListAttachments(s_, owner_));
    const int row = model_->find(positionId);
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(row >= 0 ? row : 0, 0));
}

// With no current index this falls back to row 0, so an empty list gives null. The pointer reaches
// into the model's own rows and holds only until the next setRows().
const tools::Attachment* FileSaveLoad::currentRow() const
{
    const QModelIndex i = view_->currentIndex();
    return model_->row(i.isValid() ? i.row() : 0);
}

void FileSaveLoad::add()
{
    // Checked here too, since add() is public and can be reached without the button.
    if (login::IsReadOnlyLevel(login::state().level)) return;
    QString path;
    {
        // The braces limit `back` to the dialog, so its destructor runs before setCurrent() below
        // and the login directory is what stays.
        platform::RestoreWorkingDir back;
        path = platform::current().openFileName(QStringLiteral("Добавить файл"), login::workDir(), QStringLiteral("Все файлы|*"));
    }
    QDir::setCurrent(login::workDir());
    if (path.isEmpty()) return;
    const QFileInfo info(path);
    // The size is judged before the description is asked for, so a refused file costs the user no
    // typing.
    if (const QString refusal = tools::SizeRefusal(info.size(), path); !refusal.isEmpty()) {
        platform::current().error(refusal);
        return;
    }
    describe_->setText(QString());
    describe_->exec();
    if (!describe_->confirmed()) return;
    const double id = tools::AddAttachment(s_, owner_, path, describe_->text());
    s_.PCommit();
    load(id);
}

void FileSaveLoad::deleteRow()
{
    if (login::IsReadOnlyLevel(login::state().level)) return;
    const tools::Attachment* a = currentRow();
    if (!a) return;
    // Copied so that nothing after the question depends on `a`, which a reload of the model would
    // leave dangling.
    const double id = a->id;
    if (!platform::current().question(QStringLiteral("Удалить запись") + QLatin1Char('\r') + a->note)) return;
    tools::DeleteAttachment(s_, id);
    load(0);
}

void FileSaveLoad::openFile()
{
    const tools::Attachment* a = currentRow();
    if (!a) return;
    const QByteArray data = tools::AttachmentData(s_, a->id);
    // Empty content ends the action quietly, before the folder is created or a viewer started.
    if (data.isEmpty()) return;
    const QString tmp = QDir(login::workDir()).filePath(QStringLiteral("TMP_XLS"));
    QDir().mkpath(tmp);
    const QString path = tools::WriteInto(tmp, tools::SafeFileName(a->filename, a->id), data);
    platform::current().openWithAssociated(path);
}

void FileSaveLoad::saveFile()
{
    const tools::Attachment* a = currentRow();
    if (!a) return;
    const double id = a->id;
    const QString proposed = QDir(login::workDir()).filePath(tools::SafeFileName(a->filename, id));
    QString path;
    {
        platform::RestoreWorkingDir back;
        path = platform::current().saveFileName(QStringLiteral("Сохранить"), proposed, QStringLiteral("Все файлы|*"));
    }
    QDir::setCurrent(login::workDir());
    if (path.isEmpty()) return;
    // The content is fetched only after a path is chosen, so cancelling never loads it from the
    // database.
    const QByteArray data = tools::AttachmentData(s_, id);
    if (data.isEmpty()) return;
    tools::WriteChosen(path, data);
    platform::current().information(QStringLiteral("Файл сохранен") + QLatin1Char('\r') + path);
}
