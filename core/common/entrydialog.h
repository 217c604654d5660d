#pragma once
// What the small entry dialogs share: "Ok !" and a cancel button, a confirmed
// flag that is cleared on every showing and by every way of closing other
// than "Ok !" (the cancel button, Escape, the window's close button), Enter
// for "Ok !", and the window centred on the screen.

#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace common {

class EntryDialog : public QDialog {
    Q_OBJECT
public:
    // Set by "Ok !" only; read it after the dialog closes.
    bool confirmed() const { return confirmed_; }

    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    EntryDialog(const QString& objectName, const QString& caption, const QString& cancelCaption, QWidget* parent);

    // Where the dialog puts its labels and fields, above the buttons.
    QVBoxLayout* body() const { return body_; }
    // Called before each showing, after the flag is cleared.
    virtual void prepare() {}
    // The field that takes the focus when the dialog shows.
    virtual QWidget* firstField() const = 0;
    // Checks and stores what "Ok !" confirms; false keeps the dialog open.
    virtual bool commit() { return true; }
    // Called once the dialog has closed, however it closed.
    virtual void closed() {}

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

public slots:
    void reject() override;

private:
    void okPressed();

    QVBoxLayout* body_;
    QPushButton* ok_;
    QPushButton* cancel_;
    bool confirmed_ = false;
};

// A label bound to its field: screen readers read the caption as the field's name.
void bindLabel(QLabel* label, QWidget* field);

} // namespace common
