/*
 * Builds the parameter dialog from one table and reads it back through the same table. Each
 * kFields row ties a line edit to a member of ImportParams, so the constructor fills the edits
 * from the defaults and commit() stores the typed numbers by the same index. params_ changes only
 * after all the fields have passed, so a refused entry leaves the numbers confirmed earlier.
 */
#include "import_xls_conf.h"

#include "core/platform/platform.h"
#include "core/ui/controls.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
struct FieldInfo {
    const char* name;
    const char* caption;
    int exchange::ImportParams::*member;
};
// Row order sets the place in the grid and the index that field() takes; a missing row would leave
// null pointers for the constructor to use.
const FieldInfo kFields[import_xls_conf::FieldCount] = {
    {"sheet", "Номер Листа в Книге Excel", &exchange::ImportParams::sheet},
    {"firstRow", "Начинать импорт со строки №", &exchange::ImportParams::firstRow},
    {"colName", "Наименование товара (номер столбца)", &exchange::ImportParams::name},
    {"colKod", "Код товара (номер столбца)", &exchange::ImportParams::kod},
    {"colKod5", "Производитель (номер столбца)", &exchange::ImportParams::kod5},
    {"colCena", "Цена реализации (номер столбца)", &exchange::ImportParams::cena},
    {"colKolvo", "Остаток (номер столбца)", &exchange::ImportParams::kolvo},
    {"colAtol", "Внутренний код товара (номер столбца)", &exchange::ImportParams::atol},
};
} // namespace

import_xls_conf::import_xls_conf(QWidget* parent)
    : common::EntryDialog(QStringLiteral("import_xls_conf"), QStringLiteral("Параметры импорта товаров из файла Excel"),
                          QStringLiteral("Отмена"), parent)
{
    auto* grid = new QGridLayout;
    const exchange::ImportParams defaults;
    for (int i = 0; i < FieldCount; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(kFields[i].name));
        // Nine digits keep the number within int: 999999999 is below 2147483647.
        e->setMaxLength(9);
        e->setText(QString::number(defaults.*kFields[i].member));
        grid->addWidget(ui::BuddyLabel(this, QString::fromUtf8(kFields[i].caption), e), i, 0);
        grid->addWidget(e, i, 1);
        fields_[i] = e;
    }
    body()->addLayout(grid);
}

QWidget* import_xls_conf::firstField() const
{
    return fields_[0];
}

bool import_xls_conf::commit()
{
    exchange::ImportParams p;
    for (int i = 0; i < FieldCount; ++i) {
        bool ok = false;
        const int v = fields_[i]->text().trimmed().toInt(&ok);
        if (!ok) {
            platform::current().error(QStringLiteral("Ошибка в параметрах"));
            fields_[i]->setFocus();
            return false;
        }
        p.*kFields[i].member = v;
    }
    // Parsing proves only that these are whole numbers; CheckParams judges their values and
    // returns the complaint, or an empty text when it has none.
    if (const QString bad = exchange::CheckParams(p); !bad.isEmpty()) {
        platform::current().error(QStringLiteral("Ошибка в параметрах\r") + bad);
        return false;
    }
    params_ = p;
    return true;
}
