#pragma once
#include "app/tcwidget.h"

#include <QVariant>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

// A read-only path field with Browse and Clear buttons; the path changes only through its
// dialog, Clear or code.
class TCFilePicker : public TCWidget {
    Q_OBJECT
public:
    enum Mode { SelectFile = 0, SelectFiles = 1, SelectFolder = 2, SaveAs = 3 };

    explicit TCFilePicker(QWidget *parent = nullptr);
    explicit TCFilePicker(Mode mode, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    void setFilter(const QString &filter) { m_filter = filter; }
    QString filter() const { return m_filter; }
    void setPlaceholderText(const QString &text);
    QString placeholderText() const;
    // SelectFiles: the paths as a QStringList; the other modes: the path as a QString.
    QVariant value() const;
    // The same forms as value(); a list of several paths stands whole, as a dialog's does.
    void setValue(const QVariant &value);

signals:
    void textChanged(const QString &text);

private slots:
    void __open();
    void __updateBtn(const QString &text);

private:
    Mode m_mode = SelectFile;
    QString m_filter;
    // SelectFiles: the paths as the dialog gave them, while the field shows them.
    QStringList m_chosen;
    QHBoxLayout *m_layout = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_clear = nullptr;
};
