#pragma once
// "Синхронизация с базой ORVEK Заработная плата и Кадры": the payroll folder.
// "Сохранить" takes a folder that holds kart.dbf, reopens the payroll tables
// from it and writes it into dbdir.txt of the working folder.

#include <QDialog>

class QLineEdit;

class sinchron : public QDialog {
    Q_OBJECT
public:
    explicit sinchron(QWidget* parent = nullptr);
    // The working folder, where dbdir.txt lives.
    void setWorkDir(const QString& dir) { workDir_ = dir; }
    QLineEdit* folderEdit() const { return folder_; }
    void save();
    bool saved() const { return saved_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void browse();
    QLineEdit* folder_;
    QString workDir_;
    bool saved_ = false;
};
