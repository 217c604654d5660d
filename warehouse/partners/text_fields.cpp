/*
 * Lays out requisites as caption and edit pairs in a grid and hands the edits back keyed by column
 * name, so callers fill and read them without knowing their positions.
 */
#include "text_fields.h"

#include "core/ui/controls.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace partners {

QMap<QString, QLineEdit*> AddTextFields(QWidget* parent, QGridLayout* grid, const QList<TextField>& fields, int half)
{
    QMap<QString, QLineEdit*> edits;
    for (int i = 0; i < fields.size(); ++i) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(fields[i].column);
        e->setMaxLength(fields[i].length);
        e->setMinimumWidth(fields[i].length > 50 ? 300 : 180);
        QLabel* l = ui::BuddyLabel(parent, fields[i].caption, e);
        // long captions wrap within their column and keep the height they need
        l->setWordWrap(true);
        l->setFixedWidth(260);
        l->setMinimumHeight(l->heightForWidth(260));
        // With half = 10, field 9 lands in row 9 on the left and field 10 starts again at row 0,
        // in columns 2 and 3.
        const int col = i < half ? 0 : 2;
        const int row = i < half ? i : i - half;
        grid->addWidget(l, row, col);
        grid->addWidget(e, row, col + 1);
        edits.insert(fields[i].column, e);
    }
    return edits;
}

} // namespace partners
