#include "access.h"

#include "fbapi.h"

namespace db {

QString WriteRefusedText()
{
    return QStringLiteral("Недостаточно прав: уровень доступа не позволяет изменять данные");
}

void SetReadOnly(Session& s, bool readOnly)
{
    Session::Impl::of(s).readOnly = readOnly;
}

bool IsReadOnly(const Session& s)
{
    return Session::Impl::of(s).readOnly;
}

bool MayWrite(const Session& s)
{
    const Session::Impl& d = Session::Impl::of(s);
    return !d.readOnly || d.permits > 0;
}

WritePermit::WritePermit(Session& s) : s_(s)
{
    ++Session::Impl::of(s_).permits;
}

WritePermit::~WritePermit()
{
    --Session::Impl::of(s_).permits;
}

} // namespace db
