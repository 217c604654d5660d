#pragma once
// Pieces the receipt and payment windows are built from: a chooser field (a
// read-only name with its "..." button), a date field that may stay empty,
// the questions of leaving a window.

#include <QDate>
#include <QString>

class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace operations {

struct Outcome;

// A read-only field showing a chosen name, and its button; the field gets the
// caption as accessible name, the button "Выбрать: " + caption.
struct Chooser {
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
};
Chooser MakeChooser(QWidget* parent, const QString& objectName, const QString& caption, const QString& hint = {});

// A date field "dd.MM.yyyy"; with `allowEmpty` its lowest value reads as empty.
QDateEdit* MakeDateEdit(QWidget* parent, const QString& objectName, bool allowEmpty = false);
void SetDate(QDateEdit* e, const QDate& d);
// The date, or an invalid date when the field is empty.
QDate DateOf(const QDateEdit* e);

// A read-only text field (totals, names).
QLineEdit* MakeShowField(QWidget* parent, const QString& objectName, bool rightAligned = false);

// What "Отмена" asks: nothing was committed yet, or some of the work already
// was (the inner windows commit their rows).
QString CancelQuestion(bool somethingCommitted);

// Focuses the child with this objectName, if there is one.
void FocusField(QWidget* window, const QString& objectName);

// The bottom row of a window: its "Ok !" and "Отмена" at the right.
QHBoxLayout* OkCancelRow(QPushButton* ok, QPushButton* cancel);

// The layout of a document window, top to bottom: its fields, its line
// buttons, the lines taking the room left, and the OkCancelRow.
void LayOutDocument(QWidget* window, QLayout* fields, QLayout* buttons, QWidget* lines, QPushButton* ok,
                    QPushButton* cancel);

// A refused save: its text as a warning (when it has one) and the focus on
// the field it is about. False when the save went through.
bool Refused(QWidget* window, const Outcome& r);


} // namespace operations
