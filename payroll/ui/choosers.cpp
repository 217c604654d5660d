#include "choosers.h"

#include "personnel/ui/VybKart.h"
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

} // namespace payroll
