#pragma once
// The requisites' two columns of labelled fields that the counterparty card
// and the organisation settings both show.

#include "partners.h"

#include <QMap>

class QGridLayout;
class QLineEdit;
class QWidget;

namespace partners {

// One line edit per field, named after its column: the first `half` fields
// down the left of `grid`, the rest down the right. Returns them by column.
QMap<QString, QLineEdit*> AddTextFields(QWidget* parent, QGridLayout* grid, const QList<TextField>& fields, int half);

} // namespace partners
