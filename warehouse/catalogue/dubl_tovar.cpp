/*
 * Presents a ready list of duplicate items under a bold notice, in a modal dialog that the user
 * can only acknowledge. It holds no database session: the caller hands the rows to setRows, which
 * passes them to the model behind the grid. This should happen before the dialog is shown, since
 * showing it is what puts the cursor on the first row.
 */
#include "dubl_tovar.h"

#include "core/ui/controls.h"
#include "models.h"
#include "window_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

dubl_tovar::dubl_tovar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dubl_tovar"));
    setWindowTitle(QStringLiteral("Товары дубликаты"));
    setModal(true);
    model_ = new catalogue::DuplicatesModel(this);

    auto* notice = new QLabel(QStringLiteral("Внимание ! Обнаружены товары с данным кодом либо внешним кодом (важно "
                                             "для обмена с внешними программами)"),
                              this);
    notice->setObjectName(QStringLiteral("notice"));
    notice->setWordWrap(true);
    QFont bold = notice->font();
    bold.setBold(true);
    notice->setFont(bold);

    view_ = catalogue::MakeGrid(this, QStringLiteral("duplicatesGrid"), QStringLiteral("Товары дубликаты"), false);
    view_->setModel(model_);
    view_->setColumnWidth(catalogue::DuplicatesModel::ColName, 330);
    view_->setColumnWidth(catalogue::DuplicatesModel::ColCode, 150);
    // The notice acts as the grid's label, which lets assistive tools announce the warning
    // together with the list.
    notice->setBuddy(view_);

    QPushButton* ok = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Enter in the grid closes the dialog just as the Ok button does.
    catalogue::OnEnter(view_, [this] { accept(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(notice);
    lay->addWidget(view_, 1);
    lay->addLayout(buttons);
    resize(660, 300);
}

void dubl_tovar::setRows(const QList<catalogue::Duplicate>& rows)
{
    model_->setRows(rows);
}

void dubl_tovar::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // With an empty list there is no row to make current, so only the focus is set.
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(0, 0));
    view_->setFocus();
}
