/*
 * Lets the user edit the accrual codes, one number field per caption from CodeCaptions. Showing
 * the window loads the stored codes into the fields, and ok saves them all and commits. Position
 * is the only link between a caption, its field and its code, so the lists must keep the same
 * order.
 */
#include "kodperenos.h"

#include "core/common/numberedit.h"
#include "core/ui/controls.h"
#include "payroll/sync/sync.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

kodperenos::kodperenos(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("kodperenos"));
    setWindowTitle(QStringLiteral("Коды начислений в программе ORVEK Заработная плата и Кадры"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    const QStringList& captions = payroll::sync::CodeCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto* e = new common::NumberEdit(this);
        e->setObjectName(QStringLiteral("code%1").arg(i + 1));
        codes_ << e;
        // accruals on the left, payments and deductions on the right
        const int col = i < 6 ? 0 : 2, row = i < 6 ? i : i - 6;
        // Index 5 lands in row 5, column 0, and index 6 starts the right half in row 0, column 2;
        // the field sits one column after its label.
        g->addWidget(ui::BuddyLabel(this, captions[i], e), row, col);
        g->addWidget(e, row, col + 1);
    }
    lay->addLayout(g);
    ok_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(ok_);
    lay->addLayout(b);
}

void kodperenos::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        const QList<double> v = payroll::sync::LoadCodes(s_);
        // value(i) gives 0 past the end of the list, so missing codes show as zero.
        for (int i = 0; i < codes_.size(); ++i) codes_[i]->setValue(v.value(i));
        codes_.first()->setFocus(Qt::OtherFocusReason);
    }
    ui::UnitDialog::showEvent(e);
}

void kodperenos::setLevel(int level)
{
    level_ = level;
    const bool readOnly = level == 4 || level == 5;
    ok_->setEnabled(!readOnly);
    for (common::NumberEdit* e : codes_) e->setReadOnly(readOnly);
}

void kodperenos::ok()
{
    // Tested here as well as on the button, so a direct call saves nothing at levels 4 and 5
    // either.
    if (level_ == 4 || level_ == 5) return;
    QList<double> v;
    for (common::NumberEdit* e : codes_) v << e->value();
    payroll::sync::SaveCodes(s_, v);
    s_.PCommit();
    accept();
}
