#pragma once
// "Ввод строки": one line of text under a caption the caller chooses.

#include "entrydialog.h"

class QLabel;
class QLineEdit;

class VvodStroka : public common::EntryDialog {
    Q_OBJECT
public:
    explicit VvodStroka(QWidget* parent = nullptr);

    // The caption over the field (default "Примечание").
    void setLabel(const QString& caption);
    QString label() const;
    void setText(const QString& text);
    QString text() const;

    QLineEdit* field() const { return edit_; }

protected:
    QWidget* firstField() const override;

private:
    QLabel* label_;
    QLineEdit* edit_;
};
