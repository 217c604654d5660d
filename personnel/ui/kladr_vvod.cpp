#include "kladr_vvod.h"

#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "core/ui/listwindow.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

namespace kladr = personnel::kladr;

namespace {

// Enter in the grid takes the row.
class EnterIsOk : public QObject {
public:
    EnterIsOk(QObject* parent, std::function<void()> ok) : QObject(parent), ok_(std::move(ok)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ui::Guarded(ok_);
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> ok_;
};

QString levelWhat(int level)
{
    switch (level) {
    case kladr::LevelRegion: return QStringLiteral("регионов");
    case kladr::LevelDistrict: return QStringLiteral("районов");
    case kladr::LevelCity: return QStringLiteral("городов");
    case kladr::LevelSettlement: return QStringLiteral("населенных пунктов");
    default: return QStringLiteral("улиц");
    }
}

// Why a list of the classifier holds nothing.
QString emptyReason(int level, const kladr::Codes& c, bool searching)
{
    if (searching) return QStringLiteral("Нет наименований, содержащих набранный текст");
    if (level > kladr::LevelRegion && c.region == 0)
        return QStringLiteral("Регион не найден в классификаторе (или подходит к нескольким записям): список ")
            + levelWhat(level) + QStringLiteral(" пуст");
    return QStringLiteral("В классификаторе нет ") + levelWhat(level) + QStringLiteral(" для выбранных частей адреса");
}

} // namespace

// --- Kladr222 ----------------------------------------------------------------------

Kladr222::Kladr222(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Kladr222"));
    setWindowTitle(QStringLiteral("Выбор значения из КЛАДР"));
    setModal(true);
    resize(560, 520);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    QPushButton* filter = ui::MakeButton(this, QStringLiteral("filter"), QString(), QStringLiteral("Фильтр"));
    filter->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    filter->setAccessibleName(QStringLiteral("Фильтр"));
    model_ = new QStandardItemModel(0, 2, this);
    view_ = ui::MakeListGrid(this, grid::Look{}, QStringLiteral("grid"), QStringLiteral("Значения КЛАДР"), model_);
    view_->setColumnWidth(0, 380);
    view_->verticalHeader()->hide(); // the list's own models number no rows either
    reason_ = new QLabel(this);
    reason_->setObjectName(QStringLiteral("emptyReason"));
    reason_->setWordWrap(true);
    reason_->hide();
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));

    connect(search_, &QLineEdit::textChanged, this, [this] { ui::Guarded([&] { Zapros(); }); });
    connect(filter, &QPushButton::clicked, this, [this] { ui::Guarded([&] { Zapros(); }); });
    connect(okB, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([&] { ok(); }); });
    view_->installEventFilter(new EnterIsOk(view_, [this] { ok(); }));

    auto* top = new QHBoxLayout;
    top->addWidget(ui::BuddyLabel(this, QStringLiteral("Поиск"), search_));
    top->addWidget(search_, 1);
    top->addWidget(filter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okB);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(view_, 1);
    lay->addWidget(reason_);
    lay->addLayout(buttons);
    QWidget::setTabOrder(search_, filter);
    QWidget::setTabOrder(filter, view_);
    QWidget::setTabOrder(view_, okB);
    QWidget::setTabOrder(okB, cancel);
}

void Kladr222::setInput(kladr::Classifier* k, int level, const kladr::Codes& codes, const QString& current)
{
    k_ = k;
    level_ = level;
    codes_ = codes;
    current_ = current.trimmed();
}

void Kladr222::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        accepted_ = false;
        name_.clear();
        index_.clear();
        ui::ClearFilter(search_);
        ui::Guarded([&] { Zapros(); });
        // on the row of the field's name
        const QString want = current_.toUpper();
        for (int r = 0; r < model_->rowCount(); ++r)
            if (model_->item(r, 0)->text().toUpper() == want) {
                view_->setCurrentIndex(model_->index(r, 0));
                break;
            }
        search_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void Kladr222::Zapros()
{
    model_->removeRows(0, model_->rowCount());
    const bool withIndex = level_ >= kladr::LevelCity;
    model_->setColumnCount(withIndex ? 2 : 1);
    model_->setHorizontalHeaderLabels(withIndex ? QStringList{QStringLiteral("Наименование"), QStringLiteral("Индекс")}
                                                : QStringList{QStringLiteral("Наименование")});
    if (!k_ || !k_->open()) {
        reason_->setText(platform::displayText(
            kladr::UnavailableText(k_ ? k_->error() : QStringLiteral("подключение к классификатору не настроено"))));
        reason_->show();
        return;
    }
    const kladr::Query q = kladr::ZaprosLevel(level_, codes_, search_->text());
    db::Query rows = k_->session().browse(q.sql, q.params);
    while (rows.next()) {
        QList<QStandardItem*> row{new QStandardItem(db::Text(rows.value(0)))};
        if (withIndex) row << new QStandardItem(db::Text(rows.value(1)));
        for (QStandardItem* i : row) i->setEditable(false);
        model_->appendRow(row);
    }
    reason_->setText(model_->rowCount() == 0 ? emptyReason(level_, codes_, !search_->text().trimmed().isEmpty())
                                             : QString());
    reason_->setVisible(model_->rowCount() == 0);
    ui::PositionOn(view_, 0);
}

void Kladr222::ok()
{
    const int row = ui::CurrentRow(view_);
    if (row < 0) return;
    accepted_ = true;
    name_ = model_->item(row, 0)->text().trimmed();
    index_ = level_ >= kladr::LevelCity ? model_->item(row, 1)->text().trimmed() : QString();
    accept();
}

void Kladr222::reject()
{
    accepted_ = false;
    QDialog::reject();
}

// --- kladr_vvod --------------------------------------------------------------------

kladr_vvod::kladr_vvod(db::Session&, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("kladr_vvod"));
    setWindowTitle(QStringLiteral("Ввод адреса КЛАДР"));
    setModal(true);
    picker_ = new Kladr222(this);
    static const char* const keys[kladr::PartCount] = {"index", "region", "rayon", "gorod", "npunkt",
                                                       "ulica", "dom",    "korpus", "kv"};
    const QStringList captions{QStringLiteral("Индекс"), QStringLiteral("Регион"),     QStringLiteral("Район"),
                               QStringLiteral("Город"),  QStringLiteral("Нас. пункт"), QStringLiteral("Улица"),
                               QStringLiteral("Дом"),    QStringLiteral("Корпус"),     QStringLiteral("№ кв/оф")};
    auto* grid = new QGridLayout;
    for (int i = 0; i < kladr::PartCount; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(keys[i]));
        e->setMinimumWidth(i <= kladr::Street ? 360 : 120);
        grid->addWidget(ui::BuddyLabel(this, captions.at(i), e), i, 0);
        grid->addWidget(e, i, 1);
        if (i >= kladr::Region && i <= kladr::Street) {
            const int level = i; // Region is 1 .. Street is 5
            QPushButton* b = ui::MakeButton(this, QStringLiteral("pick_") + QString::fromLatin1(keys[i]), QString(),
                                            QStringLiteral("Выбор из КЛАДР"));
            b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
            // five of them: each says whose list it opens
            b->setAccessibleName(QStringLiteral("Выбор из КЛАДР: ") + captions.at(i));
            connect(b, &QPushButton::clicked, this, [this, level] { ui::Guarded([&] { pick(level); }); });
            grid->addWidget(b, i, 2);
            picks_ << b;
        }
        fields_ << e;
    }
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("classifierState"));
    state_->setWordWrap(true);
    state_->hide();
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    okB->setDefault(true);
    connect(okB, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okB);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addWidget(state_);
    lay->addLayout(buttons);
}

kladr::Classifier* kladr_vvod::classifier() const
{
    return k_ ? k_ : kladr::programClassifier();
}

QStringList kladr_vvod::parts() const
{
    QStringList p;
    for (QLineEdit* e : fields_) p << e->text();
    return p;
}

void kladr_vvod::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        accepted_ = false;
        const QStringList p = kladr::SplitAddress(text_);
        for (int i = 0; i < kladr::PartCount; ++i) fields_.at(i)->setText(p.at(i));
        kladr::Classifier* k = classifier();
        const bool open = k && k->open();
        state_->setText(open ? QString()
                             : platform::displayText(kladr::UnavailableText(
                                   k ? k->error() : QStringLiteral("подключение к классификатору не настроено"))));
        state_->setVisible(!open);
        fields_.first()->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void kladr_vvod::pick(int level)
{
    kladr::Classifier* k = classifier();
    kladr::Codes codes;
    if (k && k->open()) codes = k->ComputeCodes(parts());
    QLineEdit* f = fields_.at(kladr::PartOfLevel(level));
    picker_->setInput(k, level, codes, f->text());
    picker_->exec();
    if (!picker_->chosen()) return;
    f->setText(picker_->name());
    if (level >= kladr::LevelCity && !picker_->index().isEmpty()) fields_.at(kladr::Index)->setText(picker_->index());
}

void kladr_vvod::ok()
{
    const QString built = kladr::BuildAddress(parts());
    // what the employee card's address columns hold
    constexpr int kStored = 250;
    if (built.size() > kStored) {
        platform::current().warning(QStringLiteral("Адрес длиннее %1 символов, сократите его").arg(kStored));
        return;
    }
    text_ = built;
    accepted_ = true;
    accept();
}

void kladr_vvod::reject()
{
    accepted_ = false;
    QDialog::reject();
}

namespace personnel {

kladr_vvod& addressWindow(db::Session& s)
{
    return ui::OneWindow<kladr_vvod>(s);
}

std::optional<QString> EnterAddress(db::Session& s, const QString& text)
{
    kladr_vvod& w = addressWindow(s);
    w.setText(text);
    w.exec();
    if (!w.chosen()) return std::nullopt;
    return w.text();
}

} // namespace personnel
