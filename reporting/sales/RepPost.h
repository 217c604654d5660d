/*
 * Declares a shared report window and its two concrete forms, which differ only in the flag,
 * object name and caption they pass up. The base holds the controls, the work table and the inputs
 * of the last build.
 */
#pragma once
// "Отчет по Поставщикам" and "Отчет по Покупателям": one window over receipts
// by supplier or sales by buyer.

#include "reporting/stock/report_window.h"
#include "sales.h"

class QCheckBox;
class QDateEdit;

namespace db { class Session; }

class PartyGoodsWindow : public reporting::stock::ReportWindow {
    Q_OBJECT
public:
    reporting::sales::PartyGoodsInput input() const;

protected:
    // Protected, so a window is created only through a derived class that fixes the side.
    PartyGoodsWindow(db::Session& s, bool buyers, const QString& objectName, const QString& caption, QWidget* parent);
    bool build() override;
    reporting::Result excel(QString* workFile) override;
    reporting::WorkTable& table() override { return table_; }
    int filterKind() const override;
    warehouse::GoodsFilter::Visible filterShows() const override;
    void prepare() override;

private:
    void columns();

    // Held by reference: the session must outlive the window.
    db::Session& s_;
    bool buyers_;
    reporting::WorkTable table_;
    QDateEdit* from_;
    QDateEdit* to_;
    QCheckBox* items_;
    QCheckBox* notes_;
    // Written by build() and read by excel().
    reporting::sales::PartyGoodsInput built_;
};

class RepPost : public PartyGoodsWindow {
    Q_OBJECT
public:
    explicit RepPost(db::Session& s, QWidget* parent = nullptr);
};

class RepPokup : public PartyGoodsWindow {
    Q_OBJECT
public:
    explicit RepPokup(db::Session& s, QWidget* parent = nullptr);
};
