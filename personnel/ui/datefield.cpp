#include "datefield.h"

#include <QDateEdit>
#include <QKeyEvent>

namespace personnel {

namespace {

QDate none()
{
    return QDate(1800, 1, 1);
}

// Typing into the blank field starts a date there: the first digit begins
// the day, the next ones go on through month and year (08071985 is
// 08.07.1985). Ctrl+Delete empties the field again.
class DateField : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if ((e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) && (e->modifiers() & Qt::ControlModifier)) {
            if (!isReadOnly()) setDate(none());
            e->accept();
            return;
        }
        const QString t = e->text();
        if (!isReadOnly() && date() == none() && t.size() == 1 && t.at(0).isDigit()) {
            setDate(QDate::currentDate());
            setSelectedSection(QDateTimeEdit::DaySection);
        }
        QDateEdit::keyPressEvent(e);
    }
};

} // namespace

QDateEdit* MakeDateField(QWidget* parent, const QString& objectName)
{
    auto* e = new DateField(parent);
    e->setObjectName(objectName);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    e->setMinimumDate(none());
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(none());
    e->setToolTip(QStringLiteral("Дата цифрами: ддммгггг; Ctrl+Delete очищает поле"));
    return e;
}

QDate FieldDate(const QDateEdit* e)
{
    const QDate d = e->date();
    return d == none() ? QDate() : d;
}

void SetFieldDate(QDateEdit* e, const QDate& d)
{
    e->setDate(d.isValid() && d > none() ? d : none());
}

} // namespace personnel
