#pragma once
// What the receipt and payment routines give back to their windows, and the
// few rules every one of them applies before it writes.

#include <QString>

namespace operations {

// The result of a routine that writes: on refusal, the text to show and, for
// a window, the field the refusal is about.
struct Outcome {
    bool ok = true;
    QString message;
    QString field; // objectName of the field to focus; empty: none
    static Outcome fail(const QString& text, const QString& field = {}) { return {false, text, field}; }
};

// Levels 4 and 5 read only: nothing of a receipt or a payment may change,
// whichever window or button the write comes from.
bool ReadOnlyLevel();
QString ReadOnlyText();

// "Иванов И.П." from the three parts of a person's name; parts that are empty
// are left out, so the placeholder person 0 gives an empty text.
QString ShortFio(const QString& fam, const QString& im, const QString& ot);
// The same from one text "Иванов Иван Петрович" (first word, a space, the
// first letters of the second and third words, each followed by ".").
QString SurnameInitials(const QString& text);

} // namespace operations
