/*
 * Makes one check box per export column and, on ok(), copies their states into choice_ for the
 * caller to read. boxes_ and choice_ share the column index, so position i is the same column in
 * both.
 */
#include "vyborka.h"

#include "core/ui/controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace personnel::reports;

vyborka::vyborka(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("vyborka"));
    setWindowTitle(QStringLiteral("Параметры запроса"));
    auto* grid = new QGridLayout;
    constexpr int perColumn = 10;
    for (int i = 0; i < kExportColumns; ++i) {
        auto* b = new QCheckBox(QString::fromUtf8(ExportColumnAt(i).checkBox), this);
        b->setObjectName(QStringLiteral("col%1").arg(i + 1));
        b->setAccessibleName(b->text());
        // the first showing offers the name and the birth date
        b->setChecked(i == int(ExportColumn::Fio) || i == int(ExportColumn::Birthday));
        boxes_[size_t(i)] = b;
        // Boxes run downwards, ten to a column: index 13 would give row 13 % 10 = 3 and column 13
        // / 10 = 1.
        grid->addWidget(b, i % perColumn, i / perColumn);
    }
    QPushButton* okButton = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(buttons);
}

void vyborka::ok()
{
    // Copied before accept(), so the new choice is ready when a caller's exec() returns.
    for (int i = 0; i < kExportColumns; ++i) choice_[size_t(i)] = boxes_[size_t(i)]->isChecked();
    accept();
}
