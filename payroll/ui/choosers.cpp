/*
 * Fills the four picker callbacks with the program's dialogs and builds the filter controls that
 * show their results. A choice goes from a dialog through placeOf, which turns a cancelled one
 * into nullopt, and then pickTradePointInto or pickDivisionInto writes the id and the text into
 * variables and fields owned by the calling window. An idtt of 0 means that no trade point is set.
 * The control builders connect no signals, so the window wires the buttons itself.
 */
#include "choosers.h"

#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "personnel/ui/VybKart.h"
#include "personnel/ui/vyborPod.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace payroll {

namespace {
// The accepted flag alone decides; the id is not tested.
std::optional<Place> placeOf(const personnel::PlaceChoice& c)
{
    if (!c.accepted) return std::nullopt;
    return Place{c.id, c.path};
}
} // namespace

void Choosers::useProgramPickers(db::Session& s)
{
    // The callbacks keep this raw pointer, so the session has to outlive every copy of them.
    db::Session* session = &s;
    chooseEmployee = [session]() -> std::optional<double> {
        personnel::VybKart& k = personnel::employeePicker(*session);
        k.setMode(personnel::VybKart::Picking);
        // The dialog comes by reference and may still hold an earlier use's state, so mode and id
        // are set before each exec.
        k.setId(0);
        k.exec();
        if (!k.chosen()) return std::nullopt;
        return k.id();
    };
    chooseDivision = [session](double idtt, double idpod) { return placeOf(personnel::PickDivision(*session, 0, idtt, idpod)); };
    chooseTradePoint = [session] { return placeOf(personnel::PickTradePoint(*session)); };
    chooseDivisionOf = [session](double idtt) { return placeOf(personnel::PickDivisionOf(*session, idtt)); };
}

// Picking the same trade point again also clears the division and returns true. With idtt 5 and
// idpod 12, a pick of 7 leaves 7 and 0, while a cancelled pick leaves both ids and both fields as
// they were.
bool Choosers::pickTradePointInto(double& idtt, QLineEdit* tt, double& idpod, QLineEdit* pod)
{
    // Calling an empty std::function throws, so an unset picker counts as a cancelled one.
    if (!chooseTradePoint) return false;
    const std::optional<Place> p = chooseTradePoint();
    if (!p) return false;
    idtt = p->id;
    tt->setText(p->path);
    idpod = 0;
    pod->clear();
    return true;
}

bool Choosers::pickDivisionInto(double idtt, double& idpod, QLineEdit* pod, QLineEdit* podName)
{
    if (idtt == 0) {
        platform::current().information(
            QStringLiteral("Для фильтра по Подразделениям без выбора Торговой точки воспользуйтесь текстовым фильтром"));
        if (podName) podName->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!chooseDivisionOf) return false;
    const std::optional<Place> p = chooseDivisionOf(idtt);
    if (!p) return false;
    idpod = p->id;
    pod->setText(p->path);
    return true;
}

QLineEdit* MakeFilterField(QWidget* parent, const char* name, const QString& hint, bool readOnly)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setToolTip(hint);
    e->setReadOnly(readOnly);
    return e;
}

PlaceButtons MakePlaceButtons(QWidget* parent)
{
    PlaceButtons b;
    b.tt = ui::MakeButton(parent, QStringLiteral("chooseTt"), QStringLiteral("Торговая точка"),
                          QStringLiteral("Фильтр по Торговым точкам/Рлдразделениям"));
    b.ttClear = ui::MakeButton(parent, QStringLiteral("clearTt"), QStringLiteral("X"),
                               QStringLiteral("Сбросить фильтр по Торговой точке"));
    // Both reset buttons are captioned "X"; the accessible name lets a screen reader tell them
    // apart.
    b.ttClear->setAccessibleName(QStringLiteral("Сбросить фильтр по Торговой точке"));
    b.pod = ui::MakeButton(parent, QStringLiteral("choosePod"), QStringLiteral("Подразделение"),
                           QStringLiteral("Фильтр по Подразделению"));
    b.podClear = ui::MakeButton(parent, QStringLiteral("clearPod"), QStringLiteral("X"),
                                QStringLiteral("Сбросить фильтр по Подразделению"));
    b.podClear->setAccessibleName(QStringLiteral("Сбросить фильтр по Подразделению"));
    return b;
}

void AddPlaceRow(QHBoxLayout* row, QWidget* parent, QLineEdit* tt, QLineEdit* pod, const PlaceButtons& b)
{
    row->addWidget(ui::BuddyLabel(parent, QStringLiteral("Торговая точка"), tt));
    row->addWidget(tt, 1);
    row->addWidget(b.tt);
    row->addWidget(b.ttClear);
    row->addWidget(ui::BuddyLabel(parent, QStringLiteral("Подразделение"), pod));
    row->addWidget(pod, 1);
    row->addWidget(b.pod);
    row->addWidget(b.podClear);
}

} // namespace payroll
