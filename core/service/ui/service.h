#pragma once
// The service window (service, "Сервис"): the developer's SQL text box, the
// query grid, and the buttons that run a query, a statement, a script, fill
// the country table, rebuild the operations' upper-case notes and empty the
// business data. The text box keeps its content between showings; the
// operations journal writes each query it runs into it.

#include "core/common/unitdialog.h"

#include <QVariantList>

class QPlainTextEdit;
class QPushButton;
namespace grid { class GridView; }
namespace tools { class ResultModel; }

class service : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit service(db::Session& s, QWidget* parent = nullptr);

    QPlainTextEdit* textBox() const { return text_; }
    tools::ResultModel* result() const { return model_; }
    // The journal's last query: its text, and the values bound to it as
    // comment lines (they are not part of the statement).
    void setJournalQuery(const QString& sql, const QVariantList& params);

    void runQuery();
    void runStatement();
    void runScript();
    void fillStrana();
    void rebuildNotes();
    void resetBase();

private:
    db::Session& s_;
    QPlainTextEdit* text_;
    tools::ResultModel* model_;
    grid::GridView* view_;
};
