#pragma once
// "Ведомость по списанию" / "Ведомость по продажам": write-offs or sales of a
// year by month.

#include "report_window.h"
#include "stock.h"

class QLineEdit;
namespace db { class Session; }

class VedVyb : public reporting::stock::ReportWindow {
    Q_OBJECT
public:
    explicit VedVyb(db::Session& s, QWidget* parent = nullptr);
    // 2 write-offs, 4 sales; set by the caller before showing.
    void setMode(int ttype);
    int mode() const { return ttype_; }
    QLineEdit* yearEdit() const { return year_; }

protected:
    bool build() override;
    reporting::Result excel(QString* workFile) override;
    reporting::WorkTable& table() override { return table_; }
    int filterKind() const override { return ttype_ == 4 ? 9 : 0; }
    void prepare() override;

private:
    db::Session& s_;
    reporting::WorkTable table_{QStringLiteral("tmpr821")};
    int ttype_ = 2;
    int builtYear_ = 0;
    int builtType_ = 2; // the table's mode, whatever the window was switched to since
    QLineEdit* year_;
};
