#pragma once
// The attachments window (FileSaveLoad, "Файлы"): the files attached to an
// employee card (mode 1) or a candidate (mode 2). The caller sets the mode
// and the ids, then shows it modally; inside the card's unit of work it keeps
// its work in that unit.

#include "core/common/unitdialog.h"
#include "core/service/filearchiv.h"

#include <QAbstractTableModel>

class QPushButton;
class VvodStroka;
namespace grid { class GridView; }

namespace tools {

class AttachmentsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColName, ColNote, ColSize, ColCount };
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(QList<Attachment> rows);
    const Attachment* row(int r) const { return r >= 0 && r < rows_.size() ? &rows_[r] : nullptr; }
    int find(double id) const;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColCount; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QList<Attachment> rows_;
};

} // namespace tools

class FileSaveLoad : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit FileSaveLoad(db::Session& s, QWidget* parent = nullptr);

    // The caller's inputs: 1 = an employee's files, 2 = a candidate's; the id
    // that does not apply is 0.
    void setMode(int mode) { owner_.mode = mode; }
    void setIds(double idkart, double idkand)
    {
        owner_.idkart = idkart;
        owner_.idkand = idkand;
    }
    const tools::AttachmentOwner& owner() const { return owner_; }
    tools::AttachmentsModel* model() const { return model_; }
    VvodStroka* descriptionDialog() const { return describe_; }

    void add();
    void deleteRow();
    void openFile();
    void saveFile();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void load(double positionId);
    const tools::Attachment* currentRow() const;
    void applyLevel();

    db::Session& s_;
    tools::AttachmentOwner owner_;
    tools::AttachmentsModel* model_;
    grid::GridView* view_;
    VvodStroka* describe_;
    QPushButton* ok_;
    QPushButton* open_;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* save_;
};
