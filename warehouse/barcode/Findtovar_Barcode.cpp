/*
 * Runs a modal window that takes a typed or scanned code and, in Choose mode, looks up the item it
 * belongs to. Typing drives the lookup: a change of the text runs search(), which fills the result
 * fields, and ok() then closes the window with them, while reject() wipes them. The mode has to be
 * set before the window is shown, because showEvent() reads it when it resets the state. Callers
 * read the results after exec() returns; they last until the next showing. One window is shared by
 * its callers through barcodeSearch().
 */
#include "Findtovar_Barcode.h"

#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "search.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace barcode {

Findtovar_Barcode::Findtovar_Barcode(db::Session& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("Findtovar_Barcode"));
    setWindowTitle(QStringLiteral("Поиск товара по штрих-коду"));
    setModal(true);
    code_field_ = new QLineEdit(this);
    code_field_->setObjectName(QStringLiteral("code"));
    code_field_->setMinimumWidth(260);
    QFont big = code_field_->font();
    big.setPointSize(big.pointSize() + 4);
    code_field_->setFont(big);
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("info"));
    info_->setWordWrap(true);
    info_->setMinimumHeight(90);
    info_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* hint = new QLabel(QStringLiteral("Наведите сканер на штрих-код \nи нажмите кнопку для считывания кода\n"
                                           "либо введите вручную код в поле слева"),
                            this);
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"), QStringLiteral("Выбор и выход"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"),
                                         QStringLiteral("Выход без сохранения"));
    connect(okB, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &Findtovar_Barcode::reject);
    // Enter in the field (the scanner's last key) acts as "Ok !"
    connect(code_field_, &QLineEdit::returnPressed, this, [this] { ui::Guarded([&] { ok(); }); });
    connect(code_field_, &QLineEdit::textChanged, this, [this](const QString& t) { ui::Guarded([&] { search(t); }); });

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(ui::BuddyLabel(this, QStringLiteral("Штрих-код"), code_field_));
    left->addWidget(code_field_);
    left->addWidget(info_, 1);
    top->addLayout(left, 1);
    top->addWidget(hint, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okB);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top, 1);
    lay->addLayout(buttons);
}

void Findtovar_Barcode::showEvent(QShowEvent* e)
{
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // must keep what was entered; a show by the program starts from a clean state.
    if (!e->spontaneous()) {
        confirmed_ = false;
        id_ = -1;
        stnds_ = cenar_ = 0;
        edizm_.clear();
        name_.clear();
        code_.clear();
        {
            const QSignalBlocker b(code_field_);
            code_field_->clear();
        }
        info_->setStyleSheet(QString());
        info_->setText(mode_ == Choose ? QStringLiteral("поиск товара....") : QString());
    }
    QDialog::showEvent(e);
    code_field_->setFocus(Qt::OtherFocusReason);
}

void Findtovar_Barcode::search(const QString& text)
{
    if (mode_ != Choose || text.trimmed().isEmpty()) return;
    // The previous match is dropped before the query, so ok() cannot accept it for a code that
    // finds nothing.
    id_ = -1;
    const QList<FoundItem> found = FindByCode(s_, text);
    // Only a single match counts. With no rows, or with two items sharing a code, id_ stays -1 and
    // the text turns red; this also shows while a code is still half typed.
    if (found.size() == 1) {
        const FoundItem& f = found.first();
        id_ = f.id;
        stnds_ = f.stnds;
        cenar_ = f.cenar;
        edizm_ = f.edizm;
        name_ = f.name;
        info_->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
        info_->setText(f.name + u'\n' + QStringLiteral("ед. изм. ") + f.edizm + u'\n' + QStringLiteral("Группа: ") +
                       f.group + QStringLiteral("\n\nНажмите кнопку Enter либо нажмите на кнопку Ok для выбора"));
    } else {
        info_->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
        info_->setText(QStringLiteral("Товар не найден"));
    }
}

void Findtovar_Barcode::ok()
{
    // Without an item the window stays open in Choose mode for another try. Read mode skips this
    // test and accepts whatever the field holds, even nothing.
    if (mode_ == Choose && id_ < 0) {
        platform::current().warning(QStringLiteral("Товар не найден"));
        return;
    }
    confirmed_ = true;
    code_ = code_field_->text().trimmed();
    accept();
}

// QDialog also routes Esc and the close button here, so those ways out clear the results just as
// the cancel button does.
void Findtovar_Barcode::reject()
{
    confirmed_ = false;
    id_ = -1;
    stnds_ = cenar_ = 0;
    edizm_.clear();
    name_.clear();
    code_.clear();
    QDialog::reject();
}

Findtovar_Barcode& barcodeSearch(db::Session& s)
{
    // one window per session: a test that opens a new database gets a new one
    static QPointer<Findtovar_Barcode> w;
    static db::Session* owner = nullptr;
    // The QPointer turns null when the parent window destroys the dialog, and a new one is then
    // built. Another session also forces a new one, since the dialog keeps a reference to the
    // session it was made with.
    if (!w || owner != &s) {
        delete w;
        w = new Findtovar_Barcode(s, QApplication::activeWindow());
        owner = &s;
    }
    return *w;
}

} // namespace barcode
