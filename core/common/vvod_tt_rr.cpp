/*
 * Edits the name of one row, chosen by table and id, and for gruppat also its section. setInput()
 * must accept the table before exec(), which otherwise rejects at once. prepare() reads the row
 * and fills the controls, and commit() writes it back through the same session. Database errors
 * are shown to the user, and an error on writing makes commit() return false.
 */
#include "vvod_tt_rr.h"

#include "core/db/session.h"
#include "core/platform/platform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

vvod_tt_rr::vvod_tt_rr(db::Session& session, QWidget* parent)
    : EntryDialog(QStringLiteral("vvod_tt_rr"), QStringLiteral("Наименование"), QStringLiteral("Отменить"), parent),
      session_(session)
{
    label_ = new QLabel(QStringLiteral("Наименование"), this);
    label_->setObjectName(QStringLiteral("label"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("name"));
    edit_->setMaxLength(common::kNameLength);
    edit_->setMinimumWidth(420);
    common::bindLabel(label_, edit_);

    sectionLabel_ = new QLabel(QStringLiteral("Раздел"), this);
    sectionLabel_->setObjectName(QStringLiteral("sectionLabel"));
    sections_ = new QComboBox(this);
    sections_->setObjectName(QStringLiteral("section"));
    common::bindLabel(sectionLabel_, sections_);
    // Hidden until prepare() finds that the table is gruppat.
    sectionLabel_->hide();
    sections_->hide();

    body()->addWidget(label_);
    body()->addWidget(edit_);
    body()->addWidget(sectionLabel_);
    body()->addWidget(sections_);
}

bool vvod_tt_rr::setInput(const QString& table, double id)
{
    // An unknown name leaves table_ empty, which also drops the table of an earlier accepted call.
    table_ = common::NameTableFromString(table);
    id_ = id;
    return table_.has_value();
}

int vvod_tt_rr::exec()
{
    if (!table_) {
        reject();
        return Rejected;
    }
    return EntryDialog::exec();
}

void vvod_tt_rr::prepare()
{
    const bool group = table_ == common::NameTable::gruppat;
    label_->setText(table_ ? common::NameCaption(*table_) : QStringLiteral("Наименование"));
    common::bindLabel(label_, edit_);
    // Emptied before reading, so that a failed read does not leave the previous row's name and
    // sections on show.
    edit_->clear();
    sections_->clear();
    sectionLabel_->setVisible(group);
    sections_->setVisible(group);
    if (!table_) return;
    try {
        const common::NamedRow row = common::ReadNamedRow(session_, *table_, id_);
        edit_->setText(row.name);
        if (group) {
            // each item carries its section's id: two sections of one name stay apart
            for (const common::Section& s : common::Sections(session_)) sections_->addItem(s.name, s.id);
            const int at = sections_->findData(row.idrazdel);
            // A section id that is not in the list selects the first entry.
            sections_->setCurrentIndex(at >= 0 ? at : 0);
        }
    } catch (const db::Error& e) {
        platform::current().error(e.text);
    }
}

QWidget* vvod_tt_rr::firstField() const
{
    return edit_;
}

bool vvod_tt_rr::commit()
{
    if (!table_) return false;
    // 0 is passed for tables without sections and when no section is selected, as with an empty
    // list.
    const double idrazdel =
        table_ == common::NameTable::gruppat && sections_->currentIndex() >= 0 ? sections_->currentData().toDouble() : 0;
    try {
        common::WriteNamedRow(session_, *table_, id_, edit_->text(), idrazdel);
    } catch (const db::Error& e) {
        platform::current().error(e.text);
        return false;
    }
    return true;
}
