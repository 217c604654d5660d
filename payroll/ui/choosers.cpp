#include "choosers.h"

#include "core/platform/platform.h"
#include "personnel/ui/VybKart.h"

#include <QLineEdit>
#include "personnel/ui/vyborPod.h"

namespace payroll {

namespace {
std::optional<Place> placeOf(const personnel::PlaceChoice& c)
{
    if (!c.accepted) return std::nullopt;
    return Place{c.id, c.path};
}
} // namespace

void Choosers::useProgramPickers(db::Session& s)
{
    db::Session* session = &s;
    chooseEmployee = [session]() -> std::optional<double> {
        personnel::VybKart& k = personnel::employeePicker(*session);
        k.setMode(personnel::VybKart::Picking);
        k.setId(0);
        k.exec();
        if (!k.chosen()) return std::nullopt;
        return k.id();
    };
    chooseDivision = [session](double idtt, double idpod) { return placeOf(personnel::PickDivision(*session, 0, idtt, idpod)); };
    chooseTradePoint = [session] { return placeOf(personnel::PickTradePoint(*session)); };
    chooseDivisionOf = [session](double idtt) { return placeOf(personnel::PickDivisionOf(*session, idtt)); };
}

bool Choosers::pickTradePointInto(double& idtt, QLineEdit* tt, double& idpod, QLineEdit* pod)
{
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

} // namespace payroll
